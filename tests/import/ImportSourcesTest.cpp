// The import sources as the menus list them, the Font Book mark and the
// chosen-folder rule of the fixed folders.

#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "import/ImportSources.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using Action = ImportSourceItem::Action;

TEST(ImportSources, TheSidebarCopyHasSixItemsAndTheFileCopyNine)
{
    const ImportSourcesState state;
    const auto sidebar = importsources::items(state, false);
    ASSERT_EQ(sidebar.size(), 6u);
    std::vector<Action> actions;
    std::vector<bool> hidden;
    for (const auto& item : sidebar) {
        actions.push_back(item.action);
        hidden.push_back(item.hidden);
    }
    EXPECT_EQ(actions, (std::vector<Action>{Action::importDirectory, Action::none, Action::toggleAdobe,
                                            Action::toggleGoogle, Action::toggleFontBook, Action::toggleSupplemental}));
    EXPECT_TRUE(sidebar[1].isSeparator);
    // No Adobe Fonts client and no supplemental folder on Linux.
    EXPECT_EQ(hidden, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_TRUE(sidebar[0].shortcut.empty());

    const auto file = importsources::items(state, true);
    ASSERT_EQ(file.size(), 9u);
    // The program's own titles mark their access keys; the shared and the
    // products' names are text.
    EXPECT_EQ(file[0].title, "Fonts from &Folder...");
    EXPECT_TRUE(file[0].marked);
    EXPECT_EQ(file[1].title, "Font F&iles...");
    EXPECT_TRUE(file[1].marked);
    EXPECT_FALSE(file[3].marked) << file[3].title;
    EXPECT_EQ(file[0].shortcut, "Ctrl+O");
    // Single files only from the File menu: the sidebar's copy adds locations.
    EXPECT_EQ(file[1].action, Action::importFiles);
    EXPECT_FALSE(file[1].hidden);
    EXPECT_TRUE(file[1].enabled);
    EXPECT_TRUE(file[7].isSeparator);
    EXPECT_EQ(file[8].title, "Tags");
    ASSERT_EQ(file[8].submenu.size(), 8u);
    std::vector<std::string> kinds;
    std::vector<bool> tagsHidden;
    for (const auto& item : file[8].submenu) {
        EXPECT_TRUE(item.isSeparator || item.enabled) << item.title;
        kinds.push_back(item.extractor);
        tagsHidden.push_back(item.hidden);
    }
    // Every reader of another manager's library is offered.
    EXPECT_EQ(kinds, (std::vector<std::string>{"FontExplorer", "Suitcase", "FontBook", "RightFont", "FontBase",
                                               "Directories", "", ""}));
    // No named font collections on Linux desktops.
    EXPECT_EQ(tagsHidden, (std::vector<bool>{false, false, true, false, false, false, false, false}));
    EXPECT_EQ(file[8].submenu[7].action, Action::importTags);
}

TEST(ImportSources, TheFontBookMarkIsMixedWhileItsEntryIsHidden)
{
    EXPECT_EQ(importsources::fontBookState(false, true), SourceState::off);
    EXPECT_EQ(importsources::fontBookState(false, false), SourceState::off);
    EXPECT_EQ(importsources::fontBookState(true, true), SourceState::on);
    EXPECT_EQ(importsources::fontBookState(true, false), SourceState::mixed);

    Preferences& preferences = Preferences::shared();
    preferences.set({"#//font-book", "#glyphora/recent", "#//font-book"}, Preferences::hiddenTags());
    EXPECT_FALSE(importsources::isFontBookShown());
    importsources::showFontBook();
    EXPECT_TRUE(importsources::isFontBookShown());
    EXPECT_EQ(preferences.stringArray(Preferences::hiddenTags()), std::vector<std::string>{"#glyphora/recent"});
}

TEST(ImportSources, TheLongestChosenFolderThatHoldsTheExpectedOneQualifies)
{
    const fs::path root = fs::canonical(testing::makeTempDir("chosen"));
    const fs::path expected = root / "Library" / "Fonts";
    fs::create_directories(expected / "Deeper");
    EXPECT_EQ(importsources::qualifyingFolder({root, root / "Library", root / "Other"}, expected), root / "Library");
    EXPECT_EQ(importsources::qualifyingFolder({expected}, expected), expected);
    // A folder inside the expected one does not qualify.
    EXPECT_EQ(importsources::qualifyingFolder({expected / "Deeper"}, expected), std::nullopt);
    EXPECT_EQ(importsources::qualifyingFolder({}, expected), std::nullopt);
}

} // namespace
} // namespace glyphora
