#include "ui/theme/qt/ColorResolution.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(ColorResolution, RolesTakeTheValueOfTheAppearance)
{
    QPalette light, dark;
    light.setColor(QPalette::Active, QPalette::Window, QColor(250, 250, 250));
    dark.setColor(QPalette::Active, QPalette::Window, QColor(30, 30, 30));
    EXPECT_FALSE(resolved(QPalette::Window, light).isDark());
    EXPECT_TRUE(resolved(QPalette::Window, dark).isDark());
    EXPECT_NEAR(resolved(QPalette::Window, dark).red, 30 / 255.0, 1e-6);
}

TEST(ColorResolution, ConvertsBothWaysAndHandlesColoursWithoutRgbForm)
{
    struct Case {
        QColor color;
        SRGBColor expected;
    };
    const Case cases[] = {
        {QColor(255, 0, 0), {1, 0, 0, 1}},
        {QColor::fromHsvF(0.f, 0.f, 1.f, 0.5f), {1, 1, 1, 0.5}},
        {QColor::fromCmykF(0.f, 0.f, 0.f, 1.f), {0, 0, 0, 1}},
        {QColor(), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SRGBColor s = toSRGB(c.color);
        EXPECT_NEAR(s.red, c.expected.red, 1e-3);
        EXPECT_NEAR(s.green, c.expected.green, 1e-3);
        EXPECT_NEAR(s.blue, c.expected.blue, 1e-3);
        EXPECT_NEAR(s.alpha, c.expected.alpha, 1e-3);
    }
    // Out-of-gamut components are clamped on the way back.
    QColor back = toQColor(SRGBColor{1.2, -0.1, 0.5, 1});
    EXPECT_EQ(back.red(), 255);
    EXPECT_EQ(back.green(), 0);
}
