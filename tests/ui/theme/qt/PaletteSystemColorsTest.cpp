#include "ui/theme/qt/PaletteSystemColors.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace glyphora;

namespace {

// Restores the test program's application palette when the test ends.
class PaletteSystemColorsTest : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setPalette(saved_); }

private:
    QPalette saved_ = QApplication::palette();
};

} // namespace

TEST_F(PaletteSystemColorsTest, EachColourComesFromItsOwnRoleOfTheApplicationPalette)
{
    struct Case {
        QPalette::ColorRole role;
        QColor color;
        SystemColor expected;
    };
    // Distinct colours per role, so a role read into the wrong field shows.
    const Case cases[] = {
        {QPalette::Text, QColor(10, 20, 30), SystemColor::text},
        {QPalette::Base, QColor(40, 50, 60), SystemColor::textBackground},
        {QPalette::WindowText, QColor(70, 80, 90), SystemColor::label},
        {QPalette::PlaceholderText, QColor(100, 110, 120), SystemColor::secondaryLabel},
        {QPalette::Button, QColor(130, 140, 150), SystemColor::controlBackground},
        {QPalette::Highlight, QColor(0, 120, 215), SystemColor::systemBlue},
    };
    QPalette palette;
    for (const auto& c : cases) {
        palette.setColor(QPalette::Active, c.role, c.color);
        // Only the active group is read: other groups differ on purpose.
        palette.setColor(QPalette::Disabled, c.role, QColor(255, 0, 255));
    }
    QApplication::setPalette(palette);

    const SystemColors colors = systemColorsFromPalette(QApplication::palette());
    for (const auto& c : cases) {
        const SRGBColor got = colors[c.expected];
        EXPECT_NEAR(got.red, c.color.redF(), 1e-6) << int(c.role);
        EXPECT_NEAR(got.green, c.color.greenF(), 1e-6) << int(c.role);
        EXPECT_NEAR(got.blue, c.color.blueF(), 1e-6) << int(c.role);
        EXPECT_DOUBLE_EQ(got.alpha, 1.0) << int(c.role);
    }
}
