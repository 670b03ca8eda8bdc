#include "detail/DetailViewOptions.h"

#include "foundation/Preferences.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// The items of a submenu that can be chosen, by title.
const ViewMenuItem* detailOptionNamed(const ViewMenuItems& items, const std::string& title)
{
    for (const ViewMenuItem& item : items)
        if (!item.isSeparator() && item.title == title)
            return &item;
    return nullptr;
}

TEST(DetailViewOptions, DefaultTabSubmenuChecksThePreferredTabOrLastTab)
{
    Preferences& prefs = Preferences::shared();
    struct Case {
        std::int64_t stored;
        std::string checked;
    };
    const Case cases[] = {{-1, "Last Detail Tab"}, {6, "Info"}, {0, "Preview St&yles"}, {9, "Last Detail Tab"}};
    for (const Case& c : cases) {
        prefs.set(c.stored, Preferences::preferredDetailContentView());
        const ViewMenuItems items = detailViewOptionsItems(prefs);
        ASSERT_EQ(items.size(), 4u);
        const ViewMenuItem& defaultTab = items[0];
        // The menu's own title, its access key marked (the settings label ends in a colon).
        EXPECT_EQ(defaultTab.title, "D&efault Detail Tab");
        EXPECT_TRUE(defaultTab.marked);
        ASSERT_TRUE(defaultTab.hasSubmenu);
        // "Last Detail Tab", a separator, the two family tabs, a separator, the five content tabs.
        ASSERT_EQ(defaultTab.submenu.size(), 10u);
        EXPECT_TRUE(defaultTab.submenu[1].isSeparator());
        int checked = 0;
        for (const ViewMenuItem& item : defaultTab.submenu) {
            if (item.isSeparator())
                continue;
            EXPECT_EQ(item.action, ViewAction::setPreferredDetail) << item.title;
            EXPECT_TRUE(item.shortcut.empty()) << item.title;
            EXPECT_TRUE(item.image.empty()) << item.title;
            if (item.state == ItemState::on) {
                ++checked;
                EXPECT_EQ(item.title, c.checked) << c.stored;
            }
        }
        EXPECT_EQ(checked, 1) << c.stored;
        // The item's value tells the tab it stands for; the first names none.
        EXPECT_EQ(preferredDetailOf(defaultTab.submenu[0].value), std::nullopt);
        EXPECT_EQ(preferredDetailOf(detailOptionNamed(defaultTab.submenu, "Info")->value), DetailTab::info);
    }
}

TEST(DetailViewOptions, TargetFamilyAndSelectionModeFollowThePreferences)
{
    Preferences& prefs = Preferences::shared();
    for (const bool family : {false, true})
        for (const std::int64_t primary : {std::int64_t{0}, std::int64_t{2}}) {
            prefs.set(family, Preferences::targetFamilyInDetail());
            prefs.set(primary, Preferences::cellActionPrimary());
            const ViewMenuItems items = detailViewOptionsItems(prefs);
            ASSERT_EQ(items.size(), 4u);
            EXPECT_EQ(items[1].title, "Tar&get Family Fonts");
            EXPECT_EQ(items[1].action, ViewAction::togglePreferTargetFamily);
            EXPECT_EQ(items[1].state, family ? ItemState::on : ItemState::off);
            EXPECT_TRUE(items[2].isSeparator());
            EXPECT_EQ(items[3].action, ViewAction::toggleSelectionMode);
            EXPECT_EQ(items[3].state, primary == 0 ? ItemState::on : ItemState::off);
        }
}

TEST(DetailViewOptions, CommandsCarryTheirActionsAndKeys)
{
    const ViewMenuItems items = detailCommandItems();
    const std::vector<std::pair<ViewAction, std::string>> expected{{ViewAction::selectAll, "Ctrl+A"},
                                                                   {ViewAction::deselectAll, "Ctrl+Shift+A"},
                                                                   {ViewAction::quickAttach, "Ctrl+T"},
                                                                   {ViewAction::pairFonts, ""},
                                                                   {ViewAction::print, "Ctrl+P"}};
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index].action, expected[index].first) << index;
        EXPECT_EQ(items[index].shortcut, expected[index].second) << index;
    }
}

TEST(DetailViewOptions, StoredPreferredTabReadsOnlyTheSevenTabs)
{
    Preferences& prefs = Preferences::shared();
    const std::pair<std::int64_t, std::optional<DetailTab>> cases[] = {
        {-1, std::nullopt}, {0, DetailTab::familyPreview}, {6, DetailTab::info}, {7, std::nullopt}, {-5, std::nullopt}};
    for (const auto& [stored, tab] : cases) {
        prefs.set(stored, Preferences::preferredDetailContentView());
        EXPECT_EQ(storedPreferredDetail(prefs), tab) << stored;
    }
}

} // namespace
} // namespace glyphora
