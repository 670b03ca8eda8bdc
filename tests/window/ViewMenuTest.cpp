// The View menu's items as data: their states read from the preferences,
// their shortcuts (Ctrl for the menu's command key, Alt-only items), the
// alternates and hidden twins, the sort and detail submenus, and the rules
// that keep their check marks current.

#include "foundation/Preferences.h"
#include "navigation/ViewMenu.h"
#include "window/ViewMenuStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

class ViewMenuTest : public ::testing::Test {
protected:
    void SetUp() override { clearViewPreferences(); }
    void TearDown() override { clearViewPreferences(); }

    static void clearViewPreferences()
    {
        Preferences& prefs = Preferences::shared();
        for (const Preferences::AnyKey* key :
             std::vector<const Preferences::AnyKey*>{&Preferences::overviewTable(), &Preferences::showList(),
                                                    &Preferences::collapseFamilies(), &Preferences::cellActionPrimary(),
                                                    &Preferences::ordering(), &Preferences::orderingAscending()})
            prefs.storage()->remove(key->name);
    }
};

std::vector<ItemState> layoutStates()
{
    return {ViewMenu::gridItem().state, ViewMenu::columnItem().state, ViewMenu::listItem().state};
}

TEST_F(ViewMenuTest, LayoutItemsCheckTheStoredDisplay)
{
    using S = ItemState;
    struct Case {
        std::optional<bool> overviewTable;
        std::optional<bool> showList;
        std::vector<ItemState> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, {S::on, S::off, S::off}},
        {false, true, {S::off, S::on, S::off}},
        {true, false, {S::off, S::off, S::on}},
        {true, true, {S::off, S::off, S::on}},
    };
    Preferences& prefs = Preferences::shared();
    for (const Case& c : cases) {
        clearViewPreferences();
        if (c.overviewTable)
            prefs.set(*c.overviewTable, Preferences::overviewTable());
        if (c.showList)
            prefs.set(*c.showList, Preferences::showList());
        EXPECT_EQ(layoutStates(), c.expected) << c.overviewTable.value_or(false) << c.showList.value_or(false);
    }
    EXPECT_EQ(ViewMenu::gridItem().value, ItemValue(Overview::Display::grid));
    EXPECT_EQ(ViewMenu::listItem().shortcut, "Ctrl+3");
}

TEST_F(ViewMenuTest, SelectionModeIsOnOnlyForTheSelectingClick)
{
    Preferences& prefs = Preferences::shared();
    for (auto [value, expected] : std::vector<std::pair<std::int64_t, ItemState>>{
             {0, ItemState::on}, {1, ItemState::off}, {2, ItemState::off}, {-4, ItemState::off}}) {
        prefs.set(value, Preferences::cellActionPrimary());
        const ViewMenuItem item = ViewMenu::selectionModeItem();
        EXPECT_EQ(item.state, expected) << value;
        EXPECT_EQ(item.value, ItemValue(PreferenceKeyRef{&Preferences::cellActionPrimary()}));
    }
}

TEST_F(ViewMenuTest, SortSubmenuChecksTheSavedKeyWhateverTheDirection)
{
    Ordering{Ordering::Key::postScriptName, false}.save();
    const ViewMenuItem sorting = ViewMenu::sortingItem();
    ASSERT_TRUE(sorting.hasSubmenu);
    ASSERT_EQ(sorting.submenu.size(), 18u);
    for (std::size_t index = 0; index < sorting.submenu.size(); ++index) {
        const ViewMenuItem& item = sorting.submenu[index];
        EXPECT_EQ(item.value, ItemValue(Ordering::allKeys()[index]));
        EXPECT_EQ(item.action, ViewAction::changeOrdering);
        EXPECT_EQ(item.state == ItemState::on, Ordering::allKeys()[index] == Ordering::Key::postScriptName)
            << item.title;
    }
}

TEST_F(ViewMenuTest, ShortcutsAlternatesAndValues)
{
    struct Case {
        ViewMenuItem item;
        std::string shortcut;
        ViewAction action;
        bool alternate;
    };
    const std::vector<Case> cases{
        {ViewMenu::collapseFamiliesItem(), "Alt+G", ViewAction::toggleGridPreference, false},
        {ViewMenu::autoSizeItem(), "Alt+A", ViewAction::toggleViewOption, false},
        {ViewMenu::metricsItem(), "Alt+M", ViewAction::toggleViewOption, false},
        {ViewMenu::fontSmoothingItem(), "Alt+S", ViewAction::toggleViewOption, false},
        {ViewMenu::outlinedTextItem(), "Alt+O", ViewAction::toggleViewOption, false},
        {ViewMenu::underlinedTextItem(), "Alt+U", ViewAction::toggleViewOption, false},
        {ViewMenu::increaseSizeItem(), "Ctrl++", ViewAction::increaseSize, false},
        {ViewMenu::decreaseSizeItem(), "Ctrl+-", ViewAction::decreaseSize, false},
        {ViewMenu::decreaseTrackingItem(), "Alt+-", ViewAction::decreaseTracking, true},
        {ViewMenu::showColorsItem(), "Ctrl+Shift+C", ViewAction::showPreviewColors, false},
        {ViewMenu::resetColorsItem(), "Ctrl+Alt+Shift+C", ViewAction::resetPreviewColors, true},
        {ViewMenu::nightModeItem(), "Alt+N", ViewAction::changeTheme, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.item.shortcut, c.shortcut) << c.item.title;
        EXPECT_EQ(c.item.action, c.action) << c.item.title;
        EXPECT_EQ(c.item.alternate, c.alternate) << c.item.title;
        EXPECT_FALSE(c.item.image.empty()) << c.item.title;
    }
    const std::vector<std::pair<ViewMenuItem, std::int64_t>> bits{
        {ViewMenu::underlinedTextItem(), 2}, {ViewMenu::metricsItem(), 4}, {ViewMenu::fontSmoothingItem(), 8},
        {ViewMenu::outlinedTextItem(), 16}, {ViewMenu::autoSizeItem(), 256}};
    for (const auto& [item, raw] : bits)
        EXPECT_EQ(item.value, ItemValue(DisplayOptions(raw))) << item.title;
    EXPECT_EQ(ViewMenu::alignmentItem().tag, ViewMenu::alignmentTag);
    EXPECT_EQ(ViewMenu::alignmentItem().submenu.size(), 3u);
}

// The twins come from the keyboard layout: where "+" is typed with Shift on
// the "=" key, Alt+= is a twin; where "+" has a key of its own, there is none.
TEST(PlusKeyAlternatives, FollowTheKeyboardLayout)
{
    struct Case {
        const char* layout;
        std::vector<std::string> alternatives;
    };
    for (const Case& c : {Case{"us", {"="}}, Case{"gb", {"="}}, Case{"de", {}}, Case{"ch", {"1"}}}) {
        const KeyCode::Table table = KeyCode::buildTable({"evdev", "pc105", c.layout, "", ""});
        ASSERT_FALSE(table.empty()) << c.layout;
        EXPECT_EQ(plusKeyAlternatives(table), c.alternatives) << c.layout;
    }
}

// On a layout that types "+" on a digit's key (Swiss: Shift+1), no twin
// takes Alt with that digit, which the numbered rows of View › Source use:
// neither would act on an ambiguous key.
TEST(PlusKeyAlternatives, NoTwinTakesTheSourceRowsAltDigit)
{
    const KeyCode::Table swiss = KeyCode::buildTable({"evdev", "pc105", "ch", "", ""});
    ASSERT_FALSE(swiss.empty());
    for (const ViewMenuItem& item : ViewMenu::increaseTrackingItems(swiss))
        for (char digit = '0'; digit <= '9'; ++digit)
            EXPECT_NE(item.shortcut, std::string("Alt+") + digit);
    const KeyCode::Table us = KeyCode::buildTable({"evdev", "pc105", "us", "", ""});
    ASSERT_FALSE(us.empty());
    const ViewMenuItems items = ViewMenu::increaseTrackingItems(us);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].shortcut, "Alt+=");
}

TEST_F(ViewMenuTest, IncreaseTrackingIsFollowedByItsHiddenTwins)
{
    const ViewMenuItems items = ViewMenu::increaseTrackingItems();
    ASSERT_EQ(items.size(), 1 + plusKeyAlternatives().size());
    EXPECT_TRUE(items.front().alternate);
    EXPECT_FALSE(items.front().hidden);
    EXPECT_EQ(items.front().shortcut, "Alt++");
    EXPECT_EQ(items[1].shortcut, "Alt+=");
    for (std::size_t index = 1; index < items.size(); ++index) {
        EXPECT_TRUE(items[index].hidden);
        EXPECT_EQ(items[index].action, ViewAction::increaseTracking);
        EXPECT_EQ(items[index].title, items.front().title);
    }
}

TEST_F(ViewMenuTest, DetailItemsComeInTwoNumberedGroups)
{
    const ViewMenuItems items = detailContentMenuItems(ViewAction::showDetails, DetailTab::text, true);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_TRUE(items[2].isSeparator());
    const std::vector<DetailTab> tabs{DetailTab::familyPreview, DetailTab::familyList, DetailTab::characters,
                                      DetailTab::text,          DetailTab::features,   DetailTab::variations,
                                      DetailTab::info};
    std::size_t tab = 0;
    for (const ViewMenuItem& item : items) {
        if (item.isSeparator())
            continue;
        EXPECT_EQ(item.value, ItemValue(tabs[tab]));
        EXPECT_EQ(item.shortcut, "Ctrl+" + std::to_string(tab + 1));
        EXPECT_EQ(item.state == ItemState::on, tabs[tab] == DetailTab::text);
        ++tab;
    }
    for (const ViewMenuItem& item : detailContentMenuItems(ViewAction::showDetails, std::nullopt, false)) {
        EXPECT_TRUE(item.shortcut.empty());
        EXPECT_NE(item.state, ItemState::on);
    }
}

TEST(ViewMenuStatesTest, RulesOverWhatItemsCarry)
{
    namespace vs = viewmenustates;
    const Ordering byNameDescending{Ordering::Key::name, false};
    EXPECT_TRUE(vs::ordering(Ordering::Key::name, byNameDescending));
    EXPECT_FALSE(vs::ordering(Ordering::Key::family, byNameDescending));
    EXPECT_FALSE(vs::ordering(std::monostate{}, byNameDescending));

    const DisplayOptions options{DisplayOptions::metrics, DisplayOptions::autoSize};
    EXPECT_EQ(vs::viewOption(DisplayOptions{DisplayOptions::metrics}, options), true);
    EXPECT_EQ(vs::viewOption(DisplayOptions{DisplayOptions::metrics, DisplayOptions::underline}, options), false);
    EXPECT_EQ(vs::viewOption(Ordering::Key::name, options), std::nullopt);

    EXPECT_TRUE(vs::alignment(DisplayConfig::Alignment::right, DisplayConfig::Alignment::right));
    EXPECT_FALSE(vs::alignment(std::monostate{}, DisplayConfig::Alignment::right));
    EXPECT_EQ(vs::layout(Overview::Display::column, Overview::Display::grid), false);
    EXPECT_EQ(vs::layout(std::monostate{}, Overview::Display::grid), std::nullopt);
    EXPECT_EQ(vs::detail(DetailTab::info, DetailTab::info), true);

    for (auto [style, dark] : std::vector<std::pair<DisplayTheme::Style, bool>>{
             {DisplayTheme::Style::day, false},
             {DisplayTheme::Style::night, true},
             {DisplayTheme::Style::systemLight, false},
             {DisplayTheme::Style::systemDark, true}})
        EXPECT_EQ(vs::nightMode(style), dark);
}

} // namespace
