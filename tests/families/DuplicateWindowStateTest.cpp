// The duplicates window without the window: rows of a search, the choice by
// file, the rules over groups kept apart by key, removal through a recording
// handler, and the menus as data.

#include "DuplicateStoreFixture.h"
#include "families/DuplicateFinder.h"
#include "families/DuplicateWindowState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Phase = DuplicateWindowState::Phase;

class DuplicateWindowStateTest : public ::testing::Test {
protected:
    glyphora::testing::DuplicateStore lib;
    std::shared_ptr<glyphora::testing::RecordingRemover> remover =
        std::make_shared<glyphora::testing::RecordingRemover>();
    std::deque<std::function<void()>> searches;
    bool importsDuplicates = true;
    int searchCount = 0;
    bool unreadable = false;
    // The library's changes as the window follows them: call to announce one.
    std::function<void()> libraryChanged;

    std::unique_ptr<DuplicateWindowState> makeState()
    {
        DuplicateWindowState::Services services;
        services.database = [this] {
            if (unreadable)
                throw std::runtime_error("library cannot be opened");
            return lib.store.db;
        };
        services.background = [this](std::function<void()> work) {
            ++searchCount;
            searches.push_back(std::move(work));
        };
        services.main = [](std::function<void()> work) { work(); };
        services.handler = remover;
        services.isProtected = [](const std::string& path) { return path.starts_with("/usr/share/fonts/"); };
        services.importsDuplicates = [this] { return importsDuplicates; };
        services.setImportsDuplicates = [this](bool imports) { importsDuplicates = imports; };
        services.observeLibrary = [this](std::function<void()> changed) -> std::shared_ptr<void> {
            libraryChanged = std::move(changed);
            return std::make_shared<int>(0);
        };
        remover->forget = [this](const std::vector<std::string>& ids) {
            glyphora::testing::forgetBookmarks(*lib.store.db, ids);
        };
        return std::make_unique<DuplicateWindowState>(std::move(services));
    }
    void settle()
    {
        while (!searches.empty()) {
            auto next = std::move(searches.front());
            searches.pop_front();
            next();
        }
    }
    static std::vector<std::string> shown(const DuplicateWindowState& state)
    {
        std::vector<std::string> lines;
        for (const auto& row : state.rows())
            lines.push_back(row.isGroup() ? "# " + row.name : row.info.path + " " + row.supplement());
        return lines;
    }
    static std::vector<std::string> titles(const DuplicateMenu& menu)
    {
        std::vector<std::string> result;
        for (const auto& item : menu)
            result.push_back(item.kind == DuplicateMenuItem::Kind::separator ? "--" : item.title);
        return result;
    }
};

} // namespace

TEST_F(DuplicateWindowStateTest, RowsListEachGroupThenItsCopiesByPath)
{
    const auto noFile = lib.bare("Alpha");
    lib.file({"/home/u/Fonts/b/Alpha.otf", {"Alpha"}, {"OpenType", "CompactFontFormat"}, std::nullopt, std::nullopt});
    lib.file({"/home/u/Fonts/a/Alpha.ttf", {"Alpha"}, {"TrueType"}, "Type Foundry", "Version 1.000", /*variable=*/true});
    lib.file({"/home/u/Fonts/Set.ttc", {"Beta", "Gamma"}, {"TrueType", "OpenType"}});
    lib.font("/usr/share/fonts/Beta.otf", "Beta");
    lib.font("/USR/share/fonts/Beta.otf", "Beta");

    auto state = makeState();
    state->reload();
    EXPECT_EQ(state->phase(), Phase::searching);
    settle();
    ASSERT_EQ(state->phase(), Phase::results);
    EXPECT_THAT(shown(*state), ElementsAre("# Alpha", " ", "/home/u/Fonts/a/Alpha.ttf VAR", "/home/u/Fonts/b/Alpha.otf ",
                                           "# Beta", "/USR/share/fonts/Beta.otf ", "/home/u/Fonts/Set.ttc 2",
                                           "/usr/share/fonts/Beta.otf "));
    EXPECT_EQ(state->totalCount(), 6u);

    const auto& rows = state->rows();
    // The copy without file comes first: nothing to trash, no siblings.
    EXPECT_EQ(rows[1].id, noFile);
    EXPECT_FALSE(rows[1].info.canTrash);
    EXPECT_EQ(rows[1].info.siblingCount, 0);
    // No maker and no version: none and "-".
    EXPECT_EQ(rows[3].info.manufacturer, std::nullopt);
    EXPECT_EQ(rows[3].info.version, "-");
    EXPECT_EQ(rows[2].info.version, "1.000");
    EXPECT_EQ(rows[3].info.format, "OpenType (CFF)");
    // Protected by path, compared exactly: the upper-case folder is not the system's.
    EXPECT_TRUE(rows[5].info.canTrash);
    EXPECT_FALSE(rows[7].info.canTrash);
    EXPECT_EQ(state->rowOf(rows[6].id), 6u);
    EXPECT_EQ(state->rowOf("no-such-font"), std::nullopt);
}

TEST_F(DuplicateWindowStateTest, EachSearchEndsInResultsEmptyOrFailure)
{
    auto state = makeState();
    state->reload();
    settle();
    EXPECT_EQ(state->phase(), Phase::empty);
    EXPECT_EQ(state->totalCount(), 0u);

    lib.font("/f/a/X.otf", "X");
    lib.font("/f/b/X.otf", "X");
    state->reload();
    settle();
    EXPECT_EQ(state->phase(), Phase::results);

    // A failed search is a failure, not an empty library; its rows go.
    unreadable = true;
    state->reload();
    settle();
    EXPECT_EQ(state->phase(), Phase::failed);
    EXPECT_THAT(state->rows(), IsEmpty());
}

// The library's changes search again without the searching phase; one that
// comes while a search runs searches once more after it. A copy no longer
// listed is no longer chosen, and the count is of the copies beyond the one
// kept of each font.
TEST_F(DuplicateWindowStateTest, FollowsTheLibraryAndDropsChoicesOfCopiesNoLongerListed)
{
    auto state = makeState();
    std::vector<Phase> phases;
    state->onChange = [&] { phases.push_back(state->phase()); };
    state->reload();
    settle();
    ASSERT_TRUE(libraryChanged);
    EXPECT_EQ(state->phase(), Phase::empty);

    const auto x1 = lib.font("/f/a/X.otf", "X");
    lib.font("/f/b/X.otf", "X");
    lib.font("/f/c/X.otf", "X");
    const auto y1 = lib.font("/f/a/Y.otf", "Y");
    const auto y2 = lib.font("/f/b/Y.otf", "Y");
    phases.clear();
    libraryChanged();
    // A change while that search waits: one more search after it, not two at once.
    libraryChanged();
    EXPECT_EQ(searches.size(), 1u);
    settle();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::results, Phase::results}));
    EXPECT_EQ(state->rows().size(), 7u);
    EXPECT_EQ(state->totalCount(), 5u);
    EXPECT_EQ(state->duplicateCount(), 3u);

    // Y's second copy leaves the library: Y is no duplicate any more, and
    // its first copy, chosen, must not be removed unseen.
    ASSERT_TRUE(state->select(y1));
    ASSERT_TRUE(state->select(x1));
    glyphora::testing::forgetBookmarks(*lib.store.db, {lib.bookmarkOf(y2)});
    libraryChanged();
    settle();
    EXPECT_EQ(state->rows().size(), 4u);
    EXPECT_EQ(state->selection(), (std::set<std::string>{x1}));
    EXPECT_EQ(state->duplicateCount(), 2u);
}

TEST_F(DuplicateWindowStateTest, ExactGroupsOfOneNameStayApart)
{
    // Two digests of one PostScript name: two exact groups.
    const auto a1 = lib.file({"/f/a/X.otf", {"X"}, {"OpenType"}, "M", "1", false, 1})[0];
    const auto a2 = lib.file({"/f/b/X.otf", {"X"}, {"OpenType"}, "M", "1", false, 1})[0];
    const auto b1 = lib.file({"/f/c/X.otf", {"X"}, {"OpenType"}, "M", "1", false, 2})[0];
    const auto b2 = lib.file({"/f/d/X.otf", {"X"}, {"OpenType"}, "M", "1", false, 2})[0];
    auto state = makeState();
    state->setExact(true);
    settle();
    ASSERT_EQ(state->duplicates().size(), 2u);
    EXPECT_EQ(state->totalCount(), 4u);
    std::vector<std::string> keys;
    for (const auto& row : state->rows())
        if (row.isGroup())
            keys.push_back(row.groupKey);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]);

    // The group's own rule and deselection touch that group only.
    const std::string first = state->rows()[1].id == a1 || state->rows()[1].id == a2 ? keys[0] : keys[1];
    ASSERT_TRUE(state->autoSelect(DuplicateSelector::Automatic{}, first));
    EXPECT_EQ(state->selection().size(), 1u);
    EXPECT_TRUE(state->isSelected(a1) || state->isSelected(a2));
    ASSERT_TRUE(state->autoSelect(DuplicateSelector::Automatic{}));
    EXPECT_EQ(state->selection().size(), 2u);
    state->deselectGroup(first);
    EXPECT_EQ(state->selection().size(), 1u);
    EXPECT_TRUE(state->isSelected(b1) || state->isSelected(b2));
}

TEST_F(DuplicateWindowStateTest, ChoosingAFaceChoosesItsWholeFile)
{
    const auto set = lib.file({"/f/Set.ttc", {"X", "Y"}});
    lib.font("/f/X.otf", "X");
    lib.font("/f/Y.otf", "Y");
    auto state = makeState();
    std::vector<std::vector<std::string>> reported;
    state->onSelectionChange = [&](const std::vector<std::string>& ids) { reported.push_back(ids); };
    state->reload();
    settle();

    EXPECT_TRUE(state->select(set[0]));
    EXPECT_EQ(state->selection(), (std::set<std::string>(set.begin(), set.end())));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.back().size(), 2u);
    state->toggle(set[1]);
    EXPECT_THAT(state->selection(), IsEmpty());

    // A font deleted since the search: nothing chosen, its tick told to go back.
    glyphora::testing::forgetBookmarks(*lib.store.db, {lib.bookmarkOf(set[0])});
    reported.clear();
    EXPECT_FALSE(state->select(set[0]));
    EXPECT_THAT(state->selection(), IsEmpty());
    EXPECT_THAT(reported, ElementsAre(std::vector<std::string>{set[0]}));

    // A face without file cannot be chosen through its file.
    const auto bare = lib.bare("X");
    EXPECT_FALSE(state->select(bare));
    EXPECT_THAT(state->selection(), IsEmpty());
}

TEST_F(DuplicateWindowStateTest, RemovalTrashesTrashableFilesAndOnlyForgetsProtectedOnes)
{
    const auto user = lib.font("/home/u/Fonts/X.otf", "X");
    const auto system = lib.font("/usr/share/fonts/X.otf", "X");
    const auto kept = lib.font("/home/u/Other/X.otf", "X");
    const auto set = lib.file({"/home/u/Fonts/Set.ttc", {"X", "Y"}});
    lib.font("/home/u/Other/Y.otf", "Y");
    auto state = makeState();
    state->reload();
    settle();

    struct Case {
        const char* label;
        bool toTrash;
        bool failTrash;
        bool failRemove;
        std::vector<std::vector<std::string>> trashed;
        // Bookmark ids asked to be forgotten.
        std::size_t removals;
        bool selectionKept;
    };
    const Case cases[] = {
        {"trash failure: nothing forgotten, selection kept", true, true, false,
         {{"/home/u/Fonts/Set.ttc", "/home/u/Fonts/X.otf"}}, 0, true},
        {"library failure: selection kept", false, false, true, {}, 1, true},
    };
    for (const auto& c : cases) {
        remover->removed.clear();
        remover->trashed.clear();
        remover->failTrash = c.failTrash;
        remover->failRemove = c.failRemove;
        state->setSelection({user, system, set[0], set[1]});
        state->removeSelected(c.toTrash);
        EXPECT_EQ(remover->trashed, c.trashed) << c.label;
        EXPECT_EQ(remover->removed.size(), c.removals) << c.label;
        EXPECT_EQ(!state->selection().empty(), c.selectionKept) << c.label;
        EXPECT_FALSE(state->isRemoving()) << c.label;
    }

    // Success: the trashable files go to the Trash (one per file), the
    // protected one is only forgotten, the selection empties and the search runs again.
    remover->removed.clear();
    remover->trashed.clear();
    remover->failTrash = remover->failRemove = false;
    remover->answersAtOnce = false;
    state->setSelection({user, system, set[0], set[1]});
    const int before = searchCount;
    state->removeSelected(true);
    EXPECT_TRUE(state->isRemoving());
    // While it runs the rules are not offered and a second removal is refused.
    EXPECT_FALSE(state->autoSelectMenu().front().enabled);
    state->removeSelected(false);
    remover->answer();
    remover->answer();
    EXPECT_THAT(remover->trashed, ElementsAre(ElementsAre("/home/u/Fonts/Set.ttc", "/home/u/Fonts/X.otf")));
    ASSERT_EQ(remover->removed.size(), 1u);
    EXPECT_EQ(remover->removed[0].size(), 1u);
    EXPECT_FALSE(state->isRemoving());
    EXPECT_THAT(state->selection(), IsEmpty());
    EXPECT_EQ(searchCount, before + 1);
    settle();
    // One copy of X and of Y is left: no duplicates remain.
    EXPECT_EQ(state->duplicates().size(), 0u);
    EXPECT_EQ(state->phase(), Phase::empty);
    EXPECT_TRUE(lib.store.db->objectForPrimaryKey<ManagedFont>(kept).has_value());
}

TEST_F(DuplicateWindowStateTest, MenusAsData)
{
    lib.linkFolder("/home/u/Zeta/", "Zeta");
    lib.linkFolder("/home/u/Alpha/", "Alpha");
    const auto x1 = lib.font("/home/u/Alpha/X.otf", "X");
    lib.font("/home/u/Zeta/X.otf", "X");
    auto state = makeState();
    state->reload();
    settle();

    const DuplicateMenu menu = state->autoSelectMenu();
    EXPECT_THAT(titles(menu), ElementsAre("Automatic", "Kind", "Location", "--", "Deselect All"));
    EXPECT_THAT(titles(menu[1].children), ElementsAre("PostScript Type 1", "WOFF", "WOFF2", "TrueType",
                                                      "OpenType (TT)", "OpenType (CFF)"));
    // System, a separator, then the linked folders by their tags' names.
    EXPECT_THAT(titles(menu[2].children), ElementsAre("System", "--", "Alpha", "Zeta"));

    // The group's menu; the copy's reads its state; a row past the end is empty.
    EXPECT_THAT(titles(state->contextMenu(0)), ElementsAre("X", "--", "Auto Select for Removal", "Deselect for Removal"));
    EXPECT_THAT(titles(state->contextMenu(1)), ElementsAre("X.otf", "--", "Select for Removal"));
    state->perform(state->contextMenu(1).back());
    EXPECT_TRUE(state->isSelected(x1));
    EXPECT_THAT(titles(state->contextMenu(1)), ElementsAre("X.otf", "--", "Deselect for Removal"));
    EXPECT_THAT(state->contextMenu(3), IsEmpty());
    EXPECT_THAT(state->contextMenu(99), IsEmpty());

    // "Deselect All" clears without a search; the settings item flips the preference.
    const int before = searchCount;
    state->perform(menu.back());
    EXPECT_THAT(state->selection(), IsEmpty());
    EXPECT_EQ(searchCount, before);
    EXPECT_EQ(state->settingsMenu().front().checked, false);
    state->perform(state->settingsMenu().front());
    EXPECT_FALSE(importsDuplicates);
    EXPECT_EQ(state->settingsMenu().front().checked, true);

    // A rule the library cannot serve leaves the selection alone.
    EXPECT_FALSE(state->autoSelect(DuplicateSelector::Kind::ps1));
    // A precision switch empties the choice and searches again.
    state->setSelection({x1});
    state->setExact(true);
    EXPECT_THAT(state->selection(), IsEmpty());
    EXPECT_EQ(searchCount, before + 1);
}

namespace {

struct RecordingWindow : DuplicatesWindowing {
    std::vector<std::string>* log;
    explicit RecordingWindow(std::vector<std::string>* log) : log(log) {}
    void show() override { log->push_back("show"); }
    void reload() override { log->push_back("reload"); }
    void applyTheme() override { log->push_back("theme"); }
};

} // namespace

TEST(DuplicateFinderTest, OneWindowSearchedOnEveryCallAndRebuiltAfterClose)
{
    std::vector<std::string> log;
    int made = 0;
    DuplicateFinder finder([&](DuplicateFinder&) {
        ++made;
        return std::make_shared<RecordingWindow>(&log);
    });
    finder.applyTheme();
    EXPECT_THAT(log, IsEmpty());
    finder.showWindow();
    finder.showWindow();
    finder.applyTheme();
    EXPECT_EQ(made, 1);
    EXPECT_THAT(log, ElementsAre("show", "reload", "show", "reload", "theme"));
    finder.windowDidClose();
    EXPECT_FALSE(finder.hasWindow());
    finder.showWindow();
    EXPECT_EQ(made, 2);
}
