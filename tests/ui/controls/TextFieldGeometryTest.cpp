#include "ui/controls/TextFieldGeometry.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(TextFieldGeometry, IconAndClearButtonPlaces)
{
    EXPECT_EQ(textFieldIconInset(6, 16), 26);

    struct Case {
        const char* name;
        bool startSide;
        Rect button;
        Rect icon;
    };
    const Case cases[] = {
        {"left-aligned", true, {{182, 3}, {18, 16}}, {{6, 3}, {16, 16}}},
        {"right-aligned", false, {{0, 3}, {18, 16}}, {{178, 3}, {16, 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textFieldClearButtonFrame({200, 22}, 18, c.startSide), c.button);
        EXPECT_EQ(textFieldIconFrame({200, 22}, {16, 16}, 6, c.startSide), c.icon);
    }
}

TEST(TextFieldGeometry, TextRectangle)
{
    const TextFieldInsets insets{26, 18, 2};
    struct Case {
        const char* name;
        double height;
        double content;
        bool startSide;
        Rect rect;
    };
    const Case cases[] = {
        {"left: leading inset", 22, 16, true, {{26, 5}, {156, 16}}},
        {"right: trailing inset", 22, 16, false, {{18, 5}, {156, 16}}},
        // (22 - 15) / 2 = 3.5 rounds away from zero to 4.
        {"half rounds up", 22, 15, true, {{26, 6}, {156, 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textFieldTextRect({200, c.height}, c.content, insets, c.startSide), c.rect);
    }
}
