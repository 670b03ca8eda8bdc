#include "detail/DetailCommandRules.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

ManagedFont commandRulesFont(const std::string& id)
{
    ManagedFont font;
    font.id = id;
    return font;
}

std::vector<std::string> commandRulesIDs(const std::vector<ManagedFont>& fonts)
{
    std::vector<std::string> ids;
    for (const ManagedFont& font : fonts)
        ids.push_back(font.id);
    return ids;
}

TEST(DetailCommandRules, QuickAttachReachesTheOriginsFontsAndMarksOnlyForTargetedAndCollected)
{
    DetailFontSets sets;
    sets.header = {commandRulesFont("a")};
    sets.family = {commandRulesFont("a"), commandRulesFont("b"), commandRulesFont("c")};
    sets.targeted = {commandRulesFont("b"), commandRulesFont("c")};
    sets.collected = {commandRulesFont("c")};
    struct Case {
        DetailFontOrigin origin;
        std::vector<std::string> ids;
        bool marks;
    };
    const Case cases[] = {
        {DetailFontOrigin::single, {"a"}, false},
        {DetailFontOrigin::family, {"a", "b", "c"}, false},
        {DetailFontOrigin::targeted, {"b", "c"}, true},
        {DetailFontOrigin::collected, {"c"}, true},
    };
    for (const Case& c : cases) {
        const DetailQuickAttachTarget target = detailQuickAttachTarget(sets, c.origin);
        EXPECT_EQ(commandRulesIDs(target.fonts), c.ids) << static_cast<int>(c.origin);
        EXPECT_EQ(target.marksFamilyTab, c.marks) << static_cast<int>(c.origin);
    }
}

TEST(DetailCommandRules, HeldPressOpensTheActivationOrCollectionMenuOrNothing)
{
    struct Case {
        bool overActivation, overAction, actionCollects;
        std::int64_t primary;
        bool collected;
        DetailPressMenu expected;
    };
    const Case cases[] = {
        // The indicator always has its menu.
        {true, false, false, 0, false, DetailPressMenu::activation},
        {true, true, true, 2, true, DetailPressMenu::activation},
        // Over an action that collects, for a collected font.
        {false, true, true, 0, true, DetailPressMenu::collection},
        {false, true, true, 0, false, DetailPressMenu::none},
        {false, true, false, 2, true, DetailPressMenu::none},
        // Elsewhere only when a click collects ("cellActionPrimary" 2).
        {false, false, false, 2, true, DetailPressMenu::collection},
        {false, false, true, 1, true, DetailPressMenu::none},
        {false, false, false, 0, true, DetailPressMenu::none},
        {false, false, false, 2, false, DetailPressMenu::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detailPressMenu(c.overActivation, c.overAction, c.actionCollects, c.primary, c.collected), c.expected)
            << c.overActivation << c.overAction << c.actionCollects << c.primary << c.collected;
}

TEST(DetailCommandRules, HeaderFlashesAfterADragOrAttachAsTheyEnded)
{
    EXPECT_EQ(detailHighlightAfterDrag(DetailDragOutcome::copied), CellConfig::Highlight::primaryFlash);
    EXPECT_EQ(detailHighlightAfterDrag(DetailDragOutcome::moved), CellConfig::Highlight::secondaryFlash);
    EXPECT_EQ(detailHighlightAfterDrag(DetailDragOutcome::other), CellConfig::Highlight::none);
    EXPECT_EQ(detailHighlightAfterAttach(true), CellConfig::Highlight::primaryFlash);
    EXPECT_EQ(detailHighlightAfterAttach(false), CellConfig::Highlight::none);
}

} // namespace
} // namespace glyphora
