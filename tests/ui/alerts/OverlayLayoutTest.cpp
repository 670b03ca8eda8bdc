#include "ui/alerts/ConfirmStyle.h"
#include "ui/alerts/OverlayLayout.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

TEST(ModalLayout, TheCardIsCentredButKeepsItsMarginsInsideTheArea)
{
    struct Case {
        const char* name;
        Size area;
        Size content;
        double multiplier;
        Rect card;
    };
    const Case cases[] = {
        // Wished centre 1000 / 2 × 0.25 = 125: top 125 - 50.
        {"roomy area: the wish holds", {800, 1000}, {300, 100}, 0.25, {{250, 75}, {300, 100}}},
        {"multiplier 1 centres", {800, 1000}, {300, 100}, 1.0, {{250, 450}, {300, 100}}},
        // Wished top 25 - 75 < 32: the top margin wins.
        {"short area: 32 from the top", {800, 200}, {300, 150}, 0.25, {{250, 32}, {300, 150}}},
        // Wished top 2000 × 0.5 - 50 = 950 > 1000 - 16 - 100: the bottom margin wins.
        {"centre below the area: 16 from the bottom", {800, 1000}, {300, 100}, 2.0, {{250, 884}, {300, 100}}},
        {"too wide: the width less 32", {200, 1000}, {500, 100}, 1.0, {{16, 450}, {168, 100}}},
        {"too tall: the height less 48", {800, 148}, {300, 400}, 0.25, {{250, 32}, {300, 100}}},
        {"empty content: 20 × 20", {800, 1000}, {0, 0}, 1.0, {{390, 490}, {20, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modallayout::cardFrame(c.area, c.content, c.multiplier), c.card);
    }
}

TEST(ModalLayout, TheCardRestsAtTheEndAndStartsDisplaced)
{
    EXPECT_EQ(modallayout::cardPose(0, -20, 0.96), (modallayout::CardPose{0.96, 20, 0}));
    EXPECT_EQ(modallayout::cardPose(1, -20, 0.96), (modallayout::CardPose{1, 0, 1}));
    EXPECT_EQ(modallayout::cardPose(0, 60, 0.96).dy, -60);
    // Overshooting curves stay within the ends.
    EXPECT_EQ(modallayout::cardPose(1.3, 60, 0.96), modallayout::cardPose(1, 60, 0.96));
}

TEST(PanelLayout, TheBarFollowsTheMessageOrSitsUnderTheTitle)
{
    panellayout::Parts parts;
    parts.image = {48, 48};
    parts.title = {120, 20};
    parts.message = {200, 16};
    parts.progressHeight = 6;

    parts.messageEmpty = false;
    const auto full = panellayout::frames({600, 600}, parts);
    EXPECT_FALSE(full.collapsed);
    // The image wished at 0.4 of the height: 240 - 24.
    EXPECT_DOUBLE_EQ(full.image.origin.y, 216);
    EXPECT_DOUBLE_EQ(full.title.origin.y, 216 + 48 + 20);
    EXPECT_DOUBLE_EQ(full.message.origin.y, 284 + 20 + 5);
    EXPECT_DOUBLE_EQ(full.progress.origin.y, 309 + 16 + 19.2);
    EXPECT_EQ(full.progress.size, (Size{300, 6}));
    EXPECT_DOUBLE_EQ(full.progress.midX(), 300);

    parts.messageEmpty = true;
    const auto collapsed = panellayout::frames({600, 600}, parts);
    EXPECT_TRUE(collapsed.collapsed);
    EXPECT_DOUBLE_EQ(collapsed.progress.origin.y, 284 + 20 + 7);
    EXPECT_EQ(collapsed.message.size, (Size{}));
}

TEST(PanelLayout, WidthsAndMarginsGiveWay)
{
    panellayout::Parts parts;
    parts.title = {900, 20};
    parts.message = {900, 40};
    parts.messageEmpty = false;
    const auto narrow = panellayout::frames({300, 400}, parts);
    EXPECT_DOUBLE_EQ(narrow.title.size.width, 268);
    EXPECT_DOUBLE_EQ(narrow.message.size.width, 204);
    EXPECT_DOUBLE_EQ(narrow.progress.size.width, 204);

    const auto wide = panellayout::frames({1200, 400}, parts);
    EXPECT_DOUBLE_EQ(wide.message.size.width, 380);
    EXPECT_DOUBLE_EQ(wide.progress.size.width, 300);

    // Bottom margin first: the stack rises above 0.4 of the height.
    parts.image = {48, 48};
    const auto low = panellayout::frames({600, 300}, parts);
    EXPECT_DOUBLE_EQ(low.progress.origin.y + low.progress.size.height, 300 - 48);
    EXPECT_GE(low.image.origin.y, 48);

    // No room for both margins (the progress sheet): the stack is centred.
    parts.image = {};
    parts.messageEmpty = true;
    const auto sheet = panellayout::frames({300, 100}, parts);
    const double stack = 20 + 20 + 7 + 6;
    EXPECT_DOUBLE_EQ(sheet.image.origin.y, (100 - stack) / 2);
    EXPECT_LE(sheet.progress.origin.y + sheet.progress.size.height, 100);
}

TEST(ConfirmStyle, ColoursFollowWarningMessageAndHighlight)
{
    const Theme& theme = Theme::day();
    struct Case {
        const char* name;
        ConfirmOptions options;
        SRGBColor background;
        SRGBColor message;
        std::optional<SRGBColor> confirmTitle;
        std::optional<SRGBColor> confirmBorder;
        std::optional<SRGBColor> cancelBorder;
        double spacing;
    };
    const Case cases[] = {
        {"plain", {false, true, true, true}, theme.PopoverBase, theme.Action, theme.Primary, theme.Primary,
         std::nullopt, 16},
        {"warning with a message", {true, true, true, true}, theme.Secondary, theme.Base, theme.Secondary, theme.Base,
         theme.Base, 16},
        {"warning without message or cancel", {true, true, false, false}, theme.PopoverBase, theme.Base,
         theme.Secondary, theme.Secondary, theme.Base, 8},
        {"not highlighted keeps the button's own", {false, false, true, true}, theme.PopoverBase, theme.Action,
         std::nullopt, std::nullopt, std::nullopt, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfirmStyle style = ConfirmStyle::make(c.options, theme);
        EXPECT_EQ(style.background, c.background);
        EXPECT_EQ(style.messageText, c.message);
        EXPECT_EQ(style.confirmTitle, c.confirmTitle);
        EXPECT_EQ(style.confirmBorder, c.confirmBorder);
        EXPECT_EQ(style.cancelBorder, c.cancelBorder);
        EXPECT_EQ(style.spacing, c.spacing);
    }
}

} // namespace
