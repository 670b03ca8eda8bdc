#include "ui/controls/ColorButtonRules.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

SRGBColor buttonGrey(int value)
{
    return {value / 255.0, value / 255.0, value / 255.0, 1};
}

const SRGBColor buttonDisabledText = buttonGrey(128);

} // namespace

TEST(ColorButtonRules, StatusFromTheFlags)
{
    struct Case {
        const char* name;
        ButtonFlags flags;
        ButtonStatus status;
    };
    const Case cases[] = {
        {"fresh button", {}, ButtonStatus::normal},
        {"disabled wins over everything", {false, true, true}, ButtonStatus::disabled},
        {"pressed", {true, true, false}, ButtonStatus::pressed},
        {"pressed while on", {true, true, true}, ButtonStatus::pressed},
        {"pressed while on, not shown pressed if active", {true, true, true, true, true, false}, ButtonStatus::active},
        {"pressed but pressing not shown", {true, true, false, true, false}, ButtonStatus::normal},
        {"on", {true, false, true}, ButtonStatus::active},
        {"on but state not shown", {true, false, true, false}, ButtonStatus::normal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buttonStatus(c.flags), c.status);
    }
}

TEST(ColorButtonRules, WritingAStatusSetsTheFlags)
{
    const ButtonFlags onButton{true, false, true};
    // Pressed keeps the on state; disabled turns the button off.
    EXPECT_TRUE(flagsForStatus(onButton, ButtonStatus::pressed).on);
    EXPECT_TRUE(flagsForStatus(onButton, ButtonStatus::pressed).highlighted);
    EXPECT_FALSE(flagsForStatus(onButton, ButtonStatus::disabled).on);
    EXPECT_FALSE(flagsForStatus(onButton, ButtonStatus::disabled).enabled);
    EXPECT_FALSE(flagsForStatus(onButton, ButtonStatus::normal).on);
    EXPECT_TRUE(flagsForStatus({}, ButtonStatus::active).on);
    for (ButtonStatus status :
         {ButtonStatus::normal, ButtonStatus::pressed, ButtonStatus::active, ButtonStatus::disabled}) {
        SCOPED_TRACE(int(status));
        EXPECT_EQ(buttonStatus(flagsForStatus({}, status)), status);
    }
}

TEST(ColorButtonRules, TitleAndBorderColoursFallBackOnTheTheme)
{
    const Theme& theme = Theme::day();
    const ButtonStateValues<SRGBColor> none;
    ButtonStateValues<SRGBColor> all;
    all.normal = buttonGrey(1);
    all.pressed = buttonGrey(2);
    all.pressedActive = buttonGrey(3);
    all.active = buttonGrey(4);
    all.disabled = buttonGrey(5);
    ButtonStateValues<SRGBColor> pressedOnly;
    pressedOnly.pressed = buttonGrey(2);

    struct Case {
        const char* name;
        ButtonStatus status;
        bool on;
        const ButtonStateValues<SRGBColor>& values;
        SRGBColor title;
        SRGBColor border;
    };
    const Case cases[] = {
        {"normal, unset", ButtonStatus::normal, false, none, theme.Action, theme.Interface},
        {"pressed, unset", ButtonStatus::pressed, false, none, theme.ActionPressed, theme.ActionPressed},
        {"pressed on, unset", ButtonStatus::pressed, true, none, theme.ActionPressed, theme.ActionPressed},
        {"active, unset", ButtonStatus::active, true, none, theme.Primary, theme.Primary},
        {"disabled, unset", ButtonStatus::disabled, false, none, buttonDisabledText, buttonDisabledText},
        {"normal, set", ButtonStatus::normal, false, all, buttonGrey(1), buttonGrey(1)},
        {"pressed off ignores the pressed-active value", ButtonStatus::pressed, false, all, buttonGrey(2), buttonGrey(2)},
        {"pressed on takes the pressed-active value", ButtonStatus::pressed, true, all, buttonGrey(3), buttonGrey(3)},
        {"pressed on falls back on the pressed value", ButtonStatus::pressed, true, pressedOnly, buttonGrey(2), buttonGrey(2)},
        {"active, set", ButtonStatus::active, true, all, buttonGrey(4), buttonGrey(4)},
        // The title has no disabled colour of its own; the border has.
        {"disabled, set", ButtonStatus::disabled, false, all, buttonDisabledText, buttonGrey(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buttonTitleColor(c.status, c.on, c.values, theme, buttonDisabledText), c.title);
        EXPECT_EQ(buttonBorderColor(c.status, c.on, c.values, theme, buttonDisabledText), c.border);
    }
}

TEST(ColorButtonRules, FillsAndImagesPerStatus)
{
    ButtonStateValues<int> all{1, 2, 3, 4, 5};
    ButtonStateValues<int> noPressedActive{1, 2, std::nullopt, 4, 5};
    struct Case {
        const char* name;
        ButtonStatus status;
        bool on;
        bool showState;
        const ButtonStateValues<int>& values;
        std::optional<int> fill;
        std::optional<int> image;
    };
    const Case cases[] = {
        {"normal", ButtonStatus::normal, false, true, all, 1, 1},
        // A disabled button keeps its normal fill but shows its own image.
        {"disabled", ButtonStatus::disabled, false, true, all, 1, 5},
        {"pressed off", ButtonStatus::pressed, false, true, all, 2, 2},
        {"pressed on", ButtonStatus::pressed, true, true, all, 3, 3},
        // The fill falls back on the active fill; the image does not fall back.
        {"pressed on, no pressed-active", ButtonStatus::pressed, true, true, noPressedActive, 4, std::nullopt},
        {"pressed on, state not shown", ButtonStatus::pressed, true, false, all, 2, 2},
        {"active", ButtonStatus::active, true, true, all, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buttonFill(c.status, c.on, c.showState, c.values), c.fill);
        EXPECT_EQ(buttonImage(c.status, c.on, c.showState, c.values), c.image);
    }
}

TEST(ColorButtonRules, IntrinsicSizeAndDragDistance)
{
    const EdgeInsets padding{2, 8, 2, 8};
    EXPECT_EQ(buttonIntrinsicSize({16, 16}, padding, true), (Size{16 + 8 + 8 + 6, 16 + 2 + 2 + 8}));
    EXPECT_EQ(buttonIntrinsicSize({40, 15}, padding, false), (Size{56, 27}));

    struct Case {
        Point now;
        bool beyond;
    };
    const Case moves[] = {
        {{3, 0}, false}, {{0, -3}, false}, {{2.1, 2.1}, false}, {{4, 0}, true}, {{2.2, 2.2}, true}, {{-3.01, 0}, true},
    };
    for (const auto& c : moves) {
        SCOPED_TRACE(testing::Message() << c.now.x << "," << c.now.y);
        EXPECT_EQ(buttonMovedBeyondDragDistance({10, 10}, {10 + c.now.x, 10 + c.now.y}), c.beyond);
    }
}
