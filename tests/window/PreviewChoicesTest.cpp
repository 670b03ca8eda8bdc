// The main window's one sample-text chooser as the View menu and the font
// menus show it: rows numbered for their menu, the one in use marked, a
// chosen row applied (or remembered, or forgotten) by its number, and a
// number from an older or another menu never applying the wrong sample.

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"
#include "window/PreviewChoices.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct ChoicesWorld {
    Preferences prefs{testing::scratchDefaults("choices")};
    std::vector<DisplayContent> applied;
    PreviewChoices choices{prefs, [this](const DisplayContent& content) { applied.push_back(content); }};
};

// Every row that carries a number, submenus walked.
void numberedRows(const ViewMenuItems& items, std::vector<const ViewMenuItem*>& rows)
{
    for (const ViewMenuItem& item : items) {
        if (item.hasSubmenu)
            numberedRows(item.submenu, rows);
        else if (item.choice > 0)
            rows.push_back(&item);
    }
}

void numberedRows(const MenuEntries& entries, std::vector<const MenuEntry*>& rows)
{
    for (const MenuEntry& entry : entries) {
        if (entry.hasSubmenu)
            numberedRows(entry.submenu, rows);
        else if (!entry.isSeparator())
            rows.push_back(&entry);
    }
}

TEST(PreviewChoices, TheViewMenuLeadsWithTheOptionsItemAndNumbersEverySample)
{
    ChoicesWorld w;
    const auto& latin = w.choices.chooser().latinOptions();
    ASSERT_FALSE(latin.empty());
    w.choices.setCurrentContent(latin.front().preview);
    const ViewMenuItems items = w.choices.makeMenu(ViewAction::showPreviewOptions, "Ctrl+L");
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].action, ViewAction::showPreviewOptions);
    EXPECT_EQ(items[0].shortcut, "Ctrl+L");
    EXPECT_EQ(items[0].choice, 0);
    EXPECT_TRUE(items[1].isSeparator());

    std::vector<const ViewMenuItem*> rows;
    numberedRows(items, rows);
    std::vector<int> numbers;
    const ViewMenuItem* current = nullptr;
    for (const ViewMenuItem* row : rows) {
        numbers.push_back(row->choice);
        EXPECT_FALSE(row->action.has_value()) << row->title;
        if (row->title == latin.front().name)
            current = row;
    }
    // 1, 2, 3...: one number per row.
    for (std::size_t index = 0; index < numbers.size(); ++index)
        EXPECT_EQ(numbers[index], static_cast<int>(index) + 1);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->state, ItemState::on);

    w.choices.perform(current->choice);
    EXPECT_EQ(w.applied, std::vector<DisplayContent>{latin.front().preview});
    // Numbers outside the menu do nothing.
    w.choices.perform(0);
    w.choices.perform(static_cast<int>(rows.size()) + 1);
    w.choices.perform(-3);
    EXPECT_EQ(w.applied.size(), 1u);
}

TEST(PreviewChoices, FontMenuRowsCarryTheirNumberAndRememberingGoesThroughTheChooser)
{
    ChoicesWorld w;
    const DisplayContent typed = DisplayContent::text("Seven quiet oxen");
    w.choices.setCurrentContent(typed);
    const MenuEntries entries = w.choices.fontMenuEntries("setOption:");
    ASSERT_FALSE(entries.empty());
    // After the font menu's own "Adjust Preview...".
    EXPECT_TRUE(entries.front().isSeparator());
    std::vector<const MenuEntry*> rows;
    numberedRows(entries, rows);
    ASSERT_FALSE(rows.empty());
    // The first row remembers the text shown now.
    const MenuEntry& remember = *rows.front();
    EXPECT_EQ(remember.action, "setOption:");
    ASSERT_TRUE(std::holds_alternative<int>(remember.payload));
    w.choices.performFontMenuChoice(std::get<int>(remember.payload));
    EXPECT_TRUE(w.applied.empty());
    ASSERT_EQ(w.choices.chooser().remembered().size(), 1u);

    // The next menu lists it, with its removal as an Alt alternate.
    w.choices.setCurrentContent(DisplayContent::text("other"));
    const MenuEntries next = w.choices.fontMenuEntries("setOption:");
    std::vector<const MenuEntry*> nextRows;
    numberedRows(next, nextRows);
    const auto removal = std::find_if(nextRows.begin(), nextRows.end(),
                                      [](const MenuEntry* row) { return row->isAlternate(); });
    ASSERT_NE(removal, nextRows.end());
    EXPECT_EQ((*removal)->alternateModifiers, MenuModifier::alt);
    const MenuEntry& shown = **(removal - 1);
    w.choices.performFontMenuChoice(std::get<int>(shown.payload));
    EXPECT_EQ(w.applied, std::vector<DisplayContent>{typed});
    w.choices.performFontMenuChoice(std::get<int>((*removal)->payload));
    EXPECT_TRUE(w.choices.chooser().remembered().empty());

    // The View menu's numbers are its own: making it does not renumber the font menu's rows.
    w.choices.makeMenu(ViewAction::showPreviewOptions, "Ctrl+L");
    w.choices.performFontMenuChoice(std::get<int>(shown.payload));
    EXPECT_EQ(w.applied.size(), 2u);
    EXPECT_EQ(w.applied.back(), typed);
}

} // namespace
} // namespace glyphora
