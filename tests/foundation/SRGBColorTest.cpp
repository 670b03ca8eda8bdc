#include "foundation/SRGBColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace glyphora;

namespace {

constexpr double tolerance = 1e-6;

void expectColor(const SRGBColor& color, double red, double green, double blue, double alpha = 1)
{
    EXPECT_NEAR(color.red, red, tolerance);
    EXPECT_NEAR(color.green, green, tolerance);
    EXPECT_NEAR(color.blue, blue, tolerance);
    EXPECT_NEAR(color.alpha, alpha, tolerance);
}

} // namespace

TEST(SRGBColor, TransferFunctions)
{
    struct Case {
        double encoded;
        double linear;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {0.04, 0.04 / 12.92}, {0.5, 0.21404114048223255}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SRGBColor::decode(c.encoded), c.linear, 1e-12) << c.encoded;
        EXPECT_NEAR(SRGBColor::encode(c.linear), c.encoded, 1e-9) << c.linear;
    }
}

TEST(SRGBColor, LinearBlendMixesEncodedComponents)
{
    const SRGBColor black{0, 0, 0, 1};
    const SRGBColor white{1, 1, 1, 1};
    expectColor(black.linearBlend(white, 0.5), 0.5, 0.5, 0.5); // not linear-light mid grey
    EXPECT_EQ(black.linearBlend(white, -1), black);
    EXPECT_EQ(black.linearBlend(white, 0), black);
    EXPECT_EQ(black.linearBlend(white, 1), white);
    EXPECT_EQ(black.linearBlend(white, 2), white);
    expectColor(SRGBColor{1, 0, 0, 0}.linearBlend(SRGBColor{0, 0, 1, 1}, 0.25), 0.75, 0, 0.25, 0.25);
}

TEST(SRGBColor, IsDark)
{
    struct Case {
        SRGBColor color;
        bool dark;
    };
    const Case cases[] = {
        {{0.5, 0.5, 0.5, 1}, false}, // 0.5 is not below 0.5
        {{0.49, 0.49, 0.49, 1}, true},
        {{0, 0, 1, 1}, true},        // pure blue is dark
        {{0, 1, 0, 1}, false},
        {{1, 0, 0, 1}, true},        // 0.299
        {{1, 1, 0, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color.isDark(), c.dark) << c.color.red << " " << c.color.green << " " << c.color.blue;
}

TEST(SRGBColor, LabOfWhiteAndBlack)
{
    const Lab white = SRGBColor::lab(SRGBColor{1, 1, 1, 1}.xyz());
    EXPECT_NEAR(white.l, 100, 1e-4);
    EXPECT_NEAR(white.a, 0, 1e-3);
    EXPECT_NEAR(white.b, 0, 1e-3);

    const Lab black = SRGBColor::lab(SRGBColor{0, 0, 0, 1}.xyz());
    EXPECT_NEAR(black.l, 0, 1e-9);

    // The D50 white relative to D50 is L 100 as well.
    const Lab d50 = SRGBColor::lab(XYZ{0.9642956764295677, 1, 0.8251046025104602, WhitePoint::D50});
    EXPECT_NEAR(d50.l, 100, 1e-9);
    EXPECT_NEAR(d50.a, 0, 1e-9);
    EXPECT_NEAR(d50.b, 0, 1e-9);
}

TEST(SRGBColor, RoundTrips)
{
    expectColor(SRGBColor::fromXYZ(XYZ{0.9504559270516716, 1, 1.0890577507598784, WhitePoint::D65}), 1, 1, 1);
    // The D50 white adapts to the D65 white.
    const SRGBColor adapted = SRGBColor::fromXYZ(XYZ{0.9642956764295677, 1, 0.8251046025104602, WhitePoint::D50});
    expectColor(adapted, 1, 1, 1);

    for (const SRGBColor color : {SRGBColor{0.2, 0.4, 0.6, 1}, SRGBColor{0.9, 0.1, 0.3, 1}, SRGBColor{0.01, 0.02, 0.03, 1}}) {
        const XYZ xyz = SRGBColor::xyz(SRGBColor::lab(color.xyz()));
        expectColor(SRGBColor::fromXYZ(xyz), color.red, color.green, color.blue);
    }
    // Out of gamut components are kept, not clamped.
    const SRGBColor vivid = SRGBColor::fromXYZ(SRGBColor::xyz(Lab{50, 120, 0, WhitePoint::D65}));
    EXPECT_GT(vivid.red, 1);
}

TEST(SRGBColor, ClampedChroma)
{
    const LCH clamped = SRGBColor::clampedChroma(50, 150, 30, WhitePoint::D65);
    EXPECT_LT(clamped.chroma, 150);
    EXPECT_TRUE(SRGBColor::isDisplayable(50, clamped.chroma, 30, WhitePoint::D65));
    EXPECT_FALSE(SRGBColor::isDisplayable(50, clamped.chroma + 0.01, 30, WhitePoint::D65));
    EXPECT_EQ(clamped.lightness, 50);
    EXPECT_EQ(clamped.hue, 30);

    // A displayable colour stays as it is; a tiny out-of-gamut chroma becomes grey.
    EXPECT_EQ(SRGBColor::clampedChroma(50, 10, 30, WhitePoint::D65).chroma, 10);
    EXPECT_EQ(SRGBColor::clampedChroma(101, 0.005, 30, WhitePoint::D65).chroma, 0);

    // Values that bisection cannot narrow end as grey instead of looping.
    for (double chroma : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(SRGBColor::clampedChroma(50, chroma, 30, WhitePoint::D65).chroma, 0);
    EXPECT_EQ(SRGBColor::clampedChroma(std::numeric_limits<double>::quiet_NaN(), 40, 30, WhitePoint::D65).chroma, 0);
}

TEST(SRGBColor, GoldenRatioShadeStaysInRange)
{
    for (double lightness : {0.0, 5.0, 50.0, 95.0, 100.0}) {
        for (double contrast : {0.0, 20.0, 60.0, 100.0}) {
            const auto shade = SRGBColor::goldenRatioShade(lightness, contrast);
            EXPECT_EQ(shade.lightness, lightness);
            EXPECT_EQ(shade.contrast, contrast);
            EXPECT_LE(shade.lighter, 100);
            EXPECT_GE(shade.darker, 0);
            EXPECT_GE(shade.lighter, shade.darker);
        }
    }
    // q = 50^phi, p = (60 / sqrt 2)^phi.
    const double phi = 1.618033988749895;
    const double q = std::pow(50.0, phi);
    const double p = std::pow(60 / std::sqrt(2.0), phi);
    const auto shade = SRGBColor::goldenRatioShade(50, 20);
    EXPECT_NEAR(shade.lighter, std::pow(q + p, 1 / phi), 1e-9);
    EXPECT_NEAR(shade.darker, std::pow(q - p, 1 / phi), 1e-9);
}
