// Facts measured on glyph boxes: the x-height ratio, the default figures and
// the spread of a random sample of glyphs. The fixtures' boxes are known
// exactly (tests/fixtures/make_fonts.py, 1000 units per em).

#include "parsing/GlyphMeasurer.h"

#include "foundation/Error.h"
#include "parsing/FontTrait.h"
#include "platform/facilities/fonts/FontFace.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::fixture;
using Rect = GlyphMeasurer::Rect;
using Spacing = FontFeature::FigureSpacing;
using Style = FontFeature::FigureStyle;
using Figures = FontInfo::FigureInfo;

namespace {

FontFace open(const std::string& name) { return FontFace(fixture(name)); }

// A repeatable source (splitmix64) standing in for the system's randomness.
GlyphMeasurer::RandomSource seeded(std::uint64_t seed)
{
    return [state = seed]() mutable {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
}

// Hands out the given values in turn and counts how many were asked for.
struct ScriptedSource {
    std::vector<std::uint64_t> values;
    std::size_t used = 0;
    GlyphMeasurer::RandomSource source()
    {
        return [this] { return values.at(used++); };
    }
};

TEST(GlyphMeasurerMeasure, AdvancesAndBoxesInEms)
{
    const FontFace font = open("fonts/GlyphoraTestFacts-BoldItalic.ttf");
    const auto measured = GlyphMeasurer::measure(U"x j", font);
    ASSERT_TRUE(measured.has_value());
    EXPECT_EQ(measured->advances, (std::vector<double>{0.5, 0.25, 0.3}));
    EXPECT_EQ(measured->rects, (std::vector<Rect>{{0.05, 0, 0.4, 0.5}, {}, {0.05, -0.25, 0.2, 0.75}}));

    EXPECT_FALSE(GlyphMeasurer::measure(U"xA", font).has_value()) << "A has no glyph";
    EXPECT_FALSE(GlyphMeasurer::measure(U"  ", font).has_value()) << "nothing has ink";
    EXPECT_FALSE(GlyphMeasurer::measure(U"", font).has_value()) << "no advance";
}

TEST(GlyphMeasurerXRatio, MeasuredOrStated)
{
    struct Case {
        std::string file;
        double ratio;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 0.5, "measured on xnvlkjp (the table states 0.48)"},
        {"fonts/GlyphoraTestFacts-LightItalic.ttf", 0.45, "no letters: sxHeight 450 / (750 + 250)"},
        {"fonts/GlyphoraTest-Regular.ttf", 0.5, "no letters: sxHeight 500 / (800 + 200)"},
        {"fonts/GlyphoraTestFacts-Inverted.ttf", 0, "ascenders end below the descenders"},
        {"fonts/GlyphoraTestFacts-FlatMetrics.ttf", 0, "ascent + descent is 0: no division by it"},
        {"fontface/GlyphoraTest-Type1.pfa", 0, "no letters and no stated x-height"},
        {"fonts/GlyphoraTestCFF-Regular.otf", 0, "no letters, x-height stated as 0"},
    };
    for (const Case& c : cases) {
        const double ratio = GlyphMeasurer::xRatio(open(c.file));
        EXPECT_TRUE(std::isfinite(ratio)) << c.file;
        EXPECT_DOUBLE_EQ(ratio, c.ratio) << c.file << ": " << c.why;
    }
    // A real face: the tops of DejaVu Sans's x, n (with overshoot) and v over
    // the span from the tops of l and k (1556) to the bottoms of j and p (-426).
    EXPECT_NEAR(GlyphMeasurer::xRatio(open("system/DejaVuSans.ttf")), (1120.0 + 1147 + 1120) / 3 / (1556 + 426),
                1e-12);
}

TEST(GlyphMeasurerFigures, SpacingAndStyleOfTheDigits)
{
    struct Case {
        std::string file;
        std::optional<Figures> figures;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", Figures{Spacing::proportionalFigures, Style::traditionalFigures}},
        // The 1 is 99 % as wide as the 6 and the 9: monospaced; at 98 % it is not.
        {"fonts/GlyphoraTestFacts-LightItalic.ttf", Figures{Spacing::monospacedFigures, Style::liningFigures}},
        {"fonts/GlyphoraTestFacts-Condensed.ttf", Figures{Spacing::proportionalFigures, Style::liningFigures}},
        {"system/DejaVuSans.ttf", Figures{Spacing::monospacedFigures, Style::liningFigures}},
        {"fonts/GlyphoraTestFacts-Inverted.ttf", std::nullopt},   // its 9 has no ink
        {"fonts/GlyphoraTestFacts-FlatMetrics.ttf", std::nullopt}, // no digits
        {"fonts/GlyphoraTestCFF-Regular.otf", std::nullopt},       // only a 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphMeasurer::figureInfo(open(c.file)), c.figures) << c.file;
}

TEST(GlyphMeasurerFigures, StyleFromTheBoxesOf1369)
{
    // Boxes as {x, bottom, width, height}; the 1 spans 0...500.
    const Rect one{0, 0, 1, 0.5};
    const Rect hanging{0, -0.25, 1, 0.75};  // grows by 0.5, shifts down by 0.25
    const Rect rising{0, 0, 1, 0.75};       // grows by 0.5, shifts up by 0.25
    struct Case {
        std::string what;
        std::array<Rect, 4> rects;
        std::optional<Style> style;
    };
    const std::vector<Case> cases = {
        {"old-style", {one, hanging, rising, hanging}, Style::traditionalFigures},
        {"all alike", {one, one, one, one}, Style::liningFigures},
        {"the 9 does not reach below the 1", {one, hanging, rising, rising}, Style::liningFigures},
        {"the 3 grows by less than a tenth", {one, Rect{0, -0.02, 1, 0.545}, rising, hanging}, Style::liningFigures},
        {"the 3 grows but does not hang", {one, Rect{0, -0.01, 1, 0.6}, rising, hanging}, Style::liningFigures},
        {"the 6 does not rise", {one, hanging, Rect{0, -0.05, 1, 0.6}, hanging}, Style::liningFigures},
        {"the 9 grows by less than 0.15", {one, hanging, rising, Rect{0, -0.03, 1, 0.57}}, Style::liningFigures},
        {"a figure without height", {one, hanging, Rect{0, 0, 1, 0}, hanging}, std::nullopt},
        {"the 1 without height", {Rect{0, 0, 1, 0}, hanging, rising, hanging}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphMeasurer::figureStyle(c.rects), c.style) << c.what;
}

TEST(GlyphMeasurerSample, DrawsDistinctValuesUniformly)
{
    // [100, 110): a value v is taken as the high half of v × 10; 0 and 2^63
    // are rejected (their low half would favour small results), and a repeat
    // does not grow the sample.
    ScriptedSource script{{0, 1, 1ull << 63, (1ull << 63) + 1, 1, std::numeric_limits<std::uint64_t>::max()}};
    EXPECT_EQ(GlyphMeasurer::randomSample(3, 100, 110, script.source()), (std::vector<std::int64_t>{100, 105, 109}));
    EXPECT_EQ(script.used, 6u);

    // A range no larger than the count is returned whole, without drawing.
    ScriptedSource none;
    EXPECT_EQ(GlyphMeasurer::randomSample(5, 1, 4, none.source()), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(GlyphMeasurer::randomSample(3, -1, 2, none.source()), (std::vector<std::int64_t>{-1, 0, 1}));
    EXPECT_TRUE(GlyphMeasurer::randomSample(3, 5, 5, none.source()).empty());
    EXPECT_TRUE(GlyphMeasurer::randomSample(3, 7, 5, none.source()).empty());
    EXPECT_EQ(none.used, 0u);

    const auto sample = GlyphMeasurer::randomSample(100, 1, 6252, seeded(7));
    EXPECT_EQ(sample.size(), 100u);
    EXPECT_EQ(std::set<std::int64_t>(sample.begin(), sample.end()).size(), 100u);
    for (std::int64_t value : sample) {
        EXPECT_GE(value, 1);
        EXPECT_LT(value, 6252);
    }
    EXPECT_EQ(sample, GlyphMeasurer::randomSample(100, 1, 6252, seeded(7))) << "the same source, the same sample";
}

TEST(GlyphMeasurerExtents, NeverTheFirstOrLastGlyph)
{
    // Four glyphs: exactly glyphs 1 (space, no ink) and 2 (A) are measured.
    const auto extents = GlyphMeasurer::glyphExtents(open("fonts/GlyphoraTestVariable.ttf"), 100, seeded(1));
    ASSERT_TRUE(extents.has_value());
    EXPECT_EQ(extents->first.collection(), (std::vector<double>{0, 0.426}));
    EXPECT_EQ(extents->second.collection(), (std::vector<double>{0, 0.574}));

    // Three glyphs leave only glyph 1: no statistics of one value.
    EXPECT_FALSE(GlyphMeasurer::glyphExtents(open("fonts/GlyphoraTestFacts-FlatMetrics.ttf"), 100, seeded(1)));
    EXPECT_TRUE(GlyphMeasurer::sampleGlyphRects(open("fonts/GlyphoraTestFacts-FlatMetrics.ttf"), 100, seeded(1))
                    .size() == 1);
}

TEST(GlyphMeasurerExtents, ARepeatableSampleOfALargeFace)
{
    const FontFace font = open("system/DejaVuSans.ttf");
    const auto first = GlyphMeasurer::glyphExtents(font, 100, seeded(42));
    const auto again = GlyphMeasurer::glyphExtents(font, 100, seeded(42));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->first.count(), 100u);
    EXPECT_EQ(first->first.collection(), again->first.collection());
    EXPECT_EQ(first->second.collection(), again->second.collection());
    // DejaVu's glyphs stay within its head box (-2090...3673 by -948...2524).
    for (double width : first->first.collection())
        EXPECT_TRUE(width >= 0 && width <= (3673.0 + 2090) / 2048) << width;
    for (double top : first->second.collection())
        EXPECT_TRUE(top >= -948.0 / 2048 && top <= 2524.0 / 2048) << top;

    // The system's randomness draws a sample of the same size.
    const auto drawn = GlyphMeasurer::glyphExtents(font, 100);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->second.count(), 100u);
}

} // namespace

namespace {

// Damaged files that still open give bounded answers (and traits), never a crash.
TEST(GlyphMeasurerDamagedFaces, AnswersStayInRange)
{
    for (const char* name : {"bad-cmap12-huge-groups.ttf", "bad-os2-short.ttf", "bad-os2-version-6.ttf",
                             "bad-name-count-65535.ttf", "bad-truncated-data.ttf", "bad-table-offset-past-end.ttf",
                             "bad-cff-index-decreasing.otf", "bad-gsub-lookup-type-9.ttf"}) {
        std::optional<FontFace> font;
        try {
            font.emplace(fixture(std::string("fonts/") + name));
        } catch (const Error<FontFace::FaceError>&) {
            continue;  // refused when opened: the face handle's own tests cover that
        }
        const double ratio = GlyphMeasurer::xRatio(*font);
        EXPECT_TRUE(std::isfinite(ratio) && ratio >= 0) << name;
        GlyphMeasurer::figureInfo(*font);
        if (const auto extents = GlyphMeasurer::glyphExtents(*font, 100, seeded(3))) {
            for (double width : extents->first.collection())
                EXPECT_TRUE(std::isfinite(width) && width >= 0) << name;
        }
        const FontTrait::Traits traits = FontTrait::traits(*font);
        for (double trait : {traits.weight, traits.width, traits.slant})
            EXPECT_TRUE(trait >= -1 && trait <= 1) << name;
    }
}

} // namespace
