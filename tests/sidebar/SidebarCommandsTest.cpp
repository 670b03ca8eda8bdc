// The sidebar's commands over a recording coordinator and a small outline:
// which tags each accepts, tag navigation past group rows, double-clicks on
// groups, and the Source submenu that rebuilds its tags only after a change.

#include "sidebar/SidebarCommands.h"

#include "LogFileCapture.h"
#include "../ui/support/MenuEntryTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace glyphora::testing {
namespace {

class RecordingCoordinator final : public SidebarCommandDelegate {
public:
    void select(const std::vector<Tag>& tags) override { record("select", tags); }
    void toggleHidden(const Tag& tag) override { record("toggleHidden", {tag}); }
    void remove(const std::vector<Tag>& tags) override { record("remove", tags); }
    void clear(const Tag& tag) override { record("clear", {tag}); }
    void refresh(const Tag& tag) override { record("refresh", {tag}); }
    void activate(const std::vector<Tag>& tags, bool temporary) override
    {
        record(temporary ? "activateTemporarily" : "activate", tags);
    }
    void deactivate(const std::vector<Tag>& tags) override { record("deactivate", tags); }
    void exportFonts(const Tag& tag) override { record("exportFonts", {tag}); }
    void backupTag(const Tag& tag) override { record("backupTag", {tag}); }
    void addFilterTokens(const std::vector<Tag>& tags) override { record("filter", tags); }
    void revealDirectory(const Tag& tag) override { record("reveal", {tag}); }
    void importDirectory() override { record("importDirectory", {}); }
    void relocate(const Tag& tag) override { record("relocate", {tag}); }
    void toggleQuickCollection() override { record("toggleQuickCollection", {}); }
    std::vector<Tag> pinnedTags() override { return {}; }
    void updateMenuTree() override { ++treeUpdates; }
    bool insertUpdateMarker(const std::string& marker) override { return markers.insert(marker).second; }
    std::shared_ptr<TagTree> menuTreeRoot() override { return root; }
    std::vector<Tag> topTags() override
    {
        std::vector<Tag> tags;
        if (root)
            for (const auto& child : root->children())
                if (child->tag())
                    tags.push_back(*child->tag());
        return tags;
    }

    void record(const std::string& what, const std::vector<Tag>& tags)
    {
        std::string line = what;
        for (const auto& tag : tags)
            line += " " + tag.id();
        calls.push_back(line);
    }

    std::vector<std::string> calls;
    std::set<std::string> markers;
    int treeUpdates = 0;
    std::shared_ptr<TagTree> root;
};

// Rows: 0 group, 1 a, 2 group, 3 b (with child b/c shown at 4), 4 b/c.
class ListOutline final : public SidebarOutline {
public:
    ListOutline()
    {
        locations = std::make_shared<TagTree>(TagTree::Group{"glSidebarLocationsGroup", "Locations", std::nullopt});
        tags = std::make_shared<TagTree>(TagTree::Group{"glSidebarTagsGroup", "Tags", std::nullopt});
        auto a = std::make_shared<TagTree>(Tag::custom("a"));
        auto b = std::make_shared<TagTree>(Tag::custom("b"));
        auto c = std::make_shared<TagTree>(Tag::custom("b/c"));
        b->setChildren({c});
        locations->setChildren({a});
        tags->setChildren({b});
        rows = {locations, a, tags, b, c};
    }
    int numberOfRows() const override { return static_cast<int>(rows.size()); }
    int selectedRow() const override { return selected; }
    int clickedRow() const override { return clicked; }
    std::shared_ptr<TagTree> item(int row) const override
    {
        return row >= 0 && row < numberOfRows() ? rows[static_cast<std::size_t>(row)] : nullptr;
    }
    std::optional<int> row(const Tag& tag) const override
    {
        for (int i = 0; i < numberOfRows(); ++i)
            if (rows[static_cast<std::size_t>(i)]->tag() == tag)
                return i;
        return std::nullopt;
    }
    bool isExpandable(const TagTree& item) const override { return !item.children().empty(); }
    bool isExpanded(const TagTree& item) const override { return expanded.contains(&item); }
    void expand(const std::shared_ptr<TagTree>& item, bool withChildren, bool animated) override
    {
        moves.push_back(std::string("expand ") + (withChildren ? "all " : "") + (animated ? "animated " : "") +
                        item->description());
        expanded.insert(item.get());
    }
    void collapse(const std::shared_ptr<TagTree>& item, bool withChildren, bool animated) override
    {
        moves.push_back(std::string("collapse ") + (withChildren ? "all " : "") + (animated ? "animated " : "") +
                        item->description());
        expanded.erase(item.get());
        if (withChildren)
            for (const auto& child : item->children())
                expanded.erase(child.get());
    }
    void scrollRowToVisible(int row) override { scrolled.push_back(row); }

    std::vector<std::shared_ptr<TagTree>> rows;
    std::shared_ptr<TagTree> locations, tags;
    std::set<const TagTree*> expanded;
    int selected = -1;
    int clicked = -1;
    std::vector<std::string> moves;
    std::vector<int> scrolled;
};

class SidebarCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { commands.delegate = coordinator; }

    std::shared_ptr<RecordingCoordinator> coordinator = std::make_shared<RecordingCoordinator>();
    ListOutline outline;
    SidebarCommands commands{outline};
};

TEST_F(SidebarCommandsTest, LocationCommandsAcceptTheirTagsOnly)
{
    struct Case {
        const char* action;
        Tag tag;
        std::vector<std::string> calls;
        std::size_t warnings;
    };
    const Tag folder = Tag::directory("//home/u/Fonts");
    const Tag subfolder = Tag::subdir("/home/u/Fonts", "Serif");
    const Case cases[] = {
        {"onRefreshDirectory:", folder, {"refresh //home/u/Fonts"}, 0},
        {"onRefreshDirectory:", Tag::all(), {"refresh glyphora/all"}, 0},
        {"onRefreshDirectory:", Tag::fontBook(), {"refresh //font-book"}, 0},
        {"onRefreshDirectory:", subfolder, {}, 1},
        {"onRefreshDirectory:", Tag::custom("Work"), {}, 1},
        {"onShowDirectory:", folder, {"reveal //home/u/Fonts"}, 0},
        {"onShowDirectory:", subfolder, {"reveal " + subfolder.id()}, 0},
        {"onShowDirectory:", Tag::custom("Work"), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.tag.id());
        LogCapture log;
        coordinator->calls.clear();
        commands.perform(c.action, c.tag);
        EXPECT_EQ(coordinator->calls, c.calls);
        EXPECT_EQ(log.linesStartingWith("Cannot refresh non-source tags").size(), c.warnings);
    }
}

TEST_F(SidebarCommandsTest, CommandsReachTheCoordinatorWithTheirTags)
{
    const std::vector<Tag> two{Tag::custom("a"), Tag::custom("b")};
    commands.perform("onActivateTags:", two);
    commands.perform("onTemporaryActivateTags:", two);
    commands.perform("onDeactivateTags:", two);
    commands.perform("onDeleteTags:", two);
    commands.perform("onFilterTags:", two);
    commands.perform("onSelectTag:", Tag::quickCollection());
    commands.perform("onSelectTag:", Tag::custom("b"));
    EXPECT_EQ(coordinator->calls, (std::vector<std::string>{"activate a b", "activateTemporarily a b", "deactivate a b",
                                                             "remove a b", "filter a b", "toggleQuickCollection",
                                                             "select b"}));
    EXPECT_EQ(outline.scrolled, std::vector<int>{3});

    // The coordinator gone: nothing happens, but selecting still scrolls.
    coordinator.reset();
    commands.perform("onSelectTag:", Tag::custom("a"));
    EXPECT_EQ(outline.scrolled, (std::vector<int>{3, 1}));
}

TEST_F(SidebarCommandsTest, RenamingSelectsTheTagThenOpensTheNamingPopover)
{
    std::vector<std::string> renames;
    commands.onBeginRename = [&](const Tag& tag, int row) { renames.push_back(tag.id() + "@" + std::to_string(row)); };
    commands.perform("onRenameTag:", TagAndRow{Tag::custom("b"), 3});
    EXPECT_EQ(coordinator->calls, std::vector<std::string>{"select b"});
    EXPECT_EQ(renames, std::vector<std::string>{"b@3"});
}

TEST_F(SidebarCommandsTest, NextAndPreviousPassOverGroupRows)
{
    struct Case {
        const char* name;
        int selected;
        bool next;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"nothing selected: the first tag", -1, true, {"select a"}},
        {"past the tags group", 1, true, {"select b"}},
        {"last row: nothing", 4, true, {}},
        {"back past the group", 3, false, {"select a"}},
        {"first row: nothing", 0, false, {}},
        {"nothing selected: nothing", -1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->calls.clear();
        outline.selected = c.selected;
        commands.perform(c.next ? "onSelectNextTag:" : "onSelectPrevTag:", {});
        EXPECT_EQ(coordinator->calls, c.calls);
    }
}

TEST_F(SidebarCommandsTest, DoubleClickOnAGroupOpensOrFoldsItsSubtree)
{
    outline.clicked = 2;
    commands.doubleClick();
    outline.expanded.insert(outline.rows[3].get()); // the tree view opened the child
    commands.doubleClick();
    EXPECT_EQ(outline.moves, (std::vector<std::string>{"expand all +Tags [b [c]]", "collapse all +Tags [b [c]]",
                                                        "expand +Tags [b [c]]"}));
    EXPECT_FALSE(outline.isExpanded(*outline.rows[3]));

    // A tag row starts a rename instead.
    std::vector<int> renamed;
    commands.onBeginRename = [&](const Tag&, int row) { renamed.push_back(row); };
    outline.clicked = 1;
    commands.doubleClick();
    EXPECT_EQ(renamed, std::vector<int>{1});
}

TEST_F(SidebarCommandsTest, CollapseActsOnTheGivenRowElseTheSelectedOne)
{
    outline.selected = 3;
    commands.perform("onCollapseTag:", {});
    commands.perform("onCollapseTag:", 2);
    EXPECT_EQ(outline.moves, (std::vector<std::string>{"expand animated b [c]", "expand animated +Tags [b [c]]"}));
}

TEST_F(SidebarCommandsTest, TheSourceSubmenuRebuildsItsTagsOnlyAfterAChange)
{
    coordinator->root = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
    coordinator->root->setChildren({std::make_shared<TagTree>(Tag::all()), outline.tags});
    outline.selected = 4;
    LogCapture log;

    const auto first = commands.sourceMenu();
    coordinator->root->setChildren({}); // not seen until the marker goes
    const auto second = commands.sourceMenu();
    EXPECT_EQ(log.linesStartingWith("menu regen").size(), 1u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(coordinator->treeUpdates, 2);
    EXPECT_EQ(menuLines(first), (std::vector<std::string>{
                                    "Quick Collection -> onSelectTag: key Alt+0",
                                    "Not Collected -> onSelectTag: (alt Alt) key Ctrl+Alt+0",
                                    "---",
                                    "---",
                                    "All -> onSelectTag: key Alt+1",
                                    "All -> onSelectTag: (alt Alt) key Ctrl+Alt+1",
                                    "---",
                                    "b -> onSelectTag: >",
                                    "Not b -> onSelectTag: > (alt Alt)",
                                    "---",
                                    "Next Tag -> onSelectNextTag: (disabled) key Ctrl+Shift+Down",
                                    "Previous Tag -> onSelectPrevTag: key Ctrl+Shift+Up",
                                    "Collapse/Expand Tag -> onCollapseTag: (disabled) key Ctrl+Shift+Right",
                                    "Collapse Tag -> onCollapseTag: (disabled) key Ctrl+Shift+Left hidden",
                                }));

    coordinator->markers.clear(); // the coordinator scheduled a rebuild
    const auto third = commands.sourceMenu();
    EXPECT_EQ(log.linesStartingWith("menu regen").size(), 2u);
    EXPECT_EQ(menuLines(third)[4], "---");
}

// Closed, the submenu keeps only what carries keys: the groups' rows (a
// library's tags) are left for its opening, and the rows that stay keep the
// numbers the whole menu gives them.
TEST_F(SidebarCommandsTest, TheClosedSourceSubmenuKeepsTheRowsWithKeysWithoutTheTags)
{
    coordinator->root = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
    coordinator->root->setChildren({std::make_shared<TagTree>(Tag::all()), std::make_shared<TagTree>(Tag::recent()),
                                    outline.tags});
    outline.selected = 4;
    const auto whole = menuLines(commands.sourceMenu());
    const auto keys = menuLines(commands.sourceMenuKeys());
    std::vector<std::string> expected = whole;
    std::erase_if(expected, [](const std::string& line) { return line.starts_with("b ") || line.starts_with("Not b "); });
    expected.erase(std::find(expected.begin() + 7, expected.end(), "---")); // the tags group's separator
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const std::string& line) { return line.ends_with("-> onSelectTag: key Alt+2"); }),
              1);
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(), [](const std::string& line) { return line.starts_with("b "); }),
              1);
}

TEST_F(SidebarCommandsTest, UnknownCommandsAndWrongPayloadsAreIgnored)
{
    LogCapture log;
    commands.perform("onDeleteTags:", Tag::custom("a")); // wants a list
    commands.perform("onNoSuchThing:", {});
    EXPECT_TRUE(coordinator->calls.empty());
    EXPECT_EQ(log.linesStartingWith("Unknown sidebar command").size(), 2u);
}

} // namespace
} // namespace glyphora::testing
