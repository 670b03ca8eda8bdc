#include "preview/PreviewCellChrome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;
using Chrome = PreviewCellChrome;
using Highlight = CellConfig::Highlight;
using Selection = CellConfig::Selection;
using Part = PreviewCellChrome::HoverPart;

namespace {

// Roles by name, so that a wrong pick shows which role it took.
const char* chromeRoleName(const SRGBColor& color, const Theme& theme)
{
    const char* found = "none";
    ThemeRoles<SRGBColor>::forEachRole([&](const char* name, auto access) {
        if (access(static_cast<const ThemeRoles<SRGBColor>&>(theme)) == color && std::string(found) == "none")
            found = name;
    });
    if (color.alpha == 0)
        return "clear";
    return found;
}

TEST(PreviewCellChromeTest, BorderColoursFollowTheTable)
{
    // A theme whose roles all differ, so that each role is told apart.
    Theme theme = Theme::day();
    int n = 0;
    ThemeRoles<SRGBColor>::forEachRole([&](const char*, auto access) {
        access(static_cast<ThemeRoles<SRGBColor>&>(theme)) = SRGBColor{n / 64.0, 0.5, 0.25, 1};
        ++n;
    });
    struct Case {
        Highlight highlight;
        Selection selection;
        Part hover;
        bool alwaysShowBorder;
        bool mouseDown;
        const char* role;
    };
    const std::vector<Case> cases = {
        {Highlight::primaryFlash, Selection::full, Part::action, true, true, "Primary"},
        {Highlight::secondaryFlash, Selection::none, Part::none, false, false, "Secondary"},
        {Highlight::regular, Selection::dimmed, Part::preview, true, false, "Highlight"},
        {Highlight::none, Selection::none, Part::none, true, false, "PreviewBorder"},
        {Highlight::none, Selection::none, Part::activation, true, true, "PreviewBorder"},
        {Highlight::none, Selection::none, Part::none, false, false, "PreviewBackground"},
        {Highlight::none, Selection::none, Part::preview, true, true, "InterfacePressed"},
        {Highlight::none, Selection::none, Part::action, true, false, "Interface"},
        {Highlight::none, Selection::dimmed, Part::preview, true, true, "PrimaryPressed"},
        {Highlight::none, Selection::full, Part::action, false, true, "PrimaryPressed"},
        {Highlight::none, Selection::dimmed, Part::activation, true, true, "PrimaryDim"},
        {Highlight::none, Selection::dimmed, Part::preview, true, false, "PrimaryDim"},
        {Highlight::none, Selection::full, Part::none, true, false, "Selection"},
        {Highlight::none, Selection::full, Part::preview, false, false, "Selection"},
    };
    for (const Case& c : cases) {
        const Chrome::State state{c.highlight, c.selection, c.hover, c.alwaysShowBorder, c.mouseDown};
        EXPECT_STREQ(chromeRoleName(Chrome::borderColor(state, theme), theme), c.role)
            << static_cast<int>(c.highlight) << "/" << static_cast<int>(c.selection) << "/"
            << static_cast<int>(c.hover) << "/" << c.alwaysShowBorder << "/" << c.mouseDown;
    }
}

TEST(PreviewCellChromeTest, BorderWidthsSnapToDevicePixels)
{
    struct Case {
        Highlight highlight;
        Selection selection;
        double scale;
        double width;
    };
    const std::vector<Case> cases = {
        {Highlight::none, Selection::none, 1, 1},      {Highlight::none, Selection::full, 2, 1.5},
        {Highlight::none, Selection::full, 1, 1},      {Highlight::none, Selection::dimmed, 1.5, 4.0 / 3.0},
        {Highlight::primaryFlash, Selection::none, 1, 2}, {Highlight::secondaryFlash, Selection::full, 2, 2},
        {Highlight::regular, Selection::none, 0, 1}, // no window: scale 1
    };
    for (const Case& c : cases) {
        Chrome::State state;
        state.highlight = c.highlight;
        state.selection = c.selection;
        EXPECT_DOUBLE_EQ(Chrome::borderWidth(state, c.scale), c.width);
    }
}

TEST(PreviewCellChromeTest, ActionAndActivationLooks)
{
    const Theme& theme = Theme::day();
    const auto clear = [&] {
        SRGBColor color = theme.Base;
        color.alpha = 0;
        return color;
    }();
    Chrome::State idle;
    EXPECT_EQ(Chrome::actionColors(idle, false, theme), (Chrome::ActionColors{clear, clear}));
    EXPECT_EQ(Chrome::actionColors(idle, true, theme), (Chrome::ActionColors{theme.Primary, theme.PrimaryDim}));
    Chrome::State onAction{Highlight::none, Selection::none, Part::action, true, true};
    EXPECT_EQ(Chrome::actionColors(onAction, true, theme),
              (Chrome::ActionColors{theme.PreviewBackground, theme.PrimaryPressed}));
    EXPECT_EQ(Chrome::actionColors(onAction, false, theme),
              (Chrome::ActionColors{theme.ActionPressed, theme.InterfacePressed}));
    Chrome::State flash{Highlight::secondaryFlash, Selection::none, Part::none, true, false};
    EXPECT_EQ(Chrome::actionColors(flash, true, theme), (Chrome::ActionColors{theme.Secondary, theme.SecondaryDim}));
    EXPECT_EQ(Chrome::actionColors(flash, false, theme), (Chrome::ActionColors{clear, clear}));

    using Activation = CellConfig::Activation;
    Chrome::State hover{Highlight::none, Selection::none, Part::activation, true, false};
    struct Case {
        Activation activation;
        bool animated;
        bool shift;
        std::string icon;
        SRGBColor color;
    };
    const std::vector<Case> cases = {
        {Activation::hidden(), true, false, Activation::hidden().image(false), clear},
        {Activation::full(false), false, false, Activation::full(false).image(false), theme.Primary},
        {Activation::full(true), false, false, Activation::full(true).image(false), theme.Secondary},
        {Activation::full(false), true, false, "minusMiniTemplate", theme.Action},
        {Activation::half(false), true, true, "minusMiniTemplate", theme.Action},
        {Activation::half(false), true, false, "activatedMiniTemplate", theme.Action},
        {Activation::inactive(), true, false, "activatedMiniTemplate", theme.Action},
        {Activation::inactive(), false, true, Activation::inactive().image(false), theme.LabelAction},
        {Activation::isProtected(), true, false, Activation::isProtected().image(false), theme.Primary},
        {Activation::unknown(), true, false, Activation::unknown().image(false), theme.LabelAction},
    };
    for (const Case& c : cases) {
        const auto look = Chrome::activationLook(c.activation, hover, c.animated, c.shift, theme);
        EXPECT_EQ(look.icon, c.icon) << static_cast<int>(c.activation.kind);
        EXPECT_EQ(look.color, c.color) << static_cast<int>(c.activation.kind);
    }
}

} // namespace
