// The view controller's rules without a widget: restoring open and closed
// rows on a reload (and which remembered locations survive it), the rows
// that show a selection, what a click changes, and a row's selected state.

#include "../library/TagTestLibrary.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "sidebar/SidebarOutlineRules.h"
#include "storage/ManagedDirectory.h"

#include <gtest/gtest.h>

#include <map>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

std::string sorNodeName(const TagTree& node) { return node.group() ? node.group()->identifier : node.tag()->name(); }

// Records the calls; opening a node loads its sub-locations as the real outline does.
class SorOutline : public SidebarOutlineExpansion {
public:
    explicit SorOutline(TagTreeBuilder& builder) : builder_(builder) {}
    void expand(const std::shared_ptr<TagTree>& node, bool withDescendants) override
    {
        builder_.updateLocations(node, withDescendants);
        calls.push_back("+" + sorNodeName(*node) + (withDescendants ? " *" : ""));
    }
    void collapse(const std::shared_ptr<TagTree>& node) override { calls.push_back("-" + sorNodeName(*node)); }
    Names calls;

private:
    TagTreeBuilder& builder_;
};

struct SorLibrary : TagTestLibrary {
    TagTreeBuilder builder;
    fs::path fonts;
    Tag fontsTag = Tag::all();

    SorLibrary()
    {
        // Fonts/{Sans/{Bold/{Deep}}, Serif}
        fonts = fs::canonical(makeTempDir("linked")) / "Fonts";
        fs::create_directories(fonts / "Sans/Bold/Deep");
        fs::create_directories(fonts / "Serif");
        fontsTag = linkFolder(fonts);
        for (const char* name : {"Work", "Work/Clients", "Work/Clients/Acme", "Archive"})
            tag(name, true);
        build({fontsTag});
    }

    void build(const std::vector<Tag>& sources)
    {
        auto userTags =
            db->objects<ManagedTag>({StorePredicate::compare("isOwnedByUser", StorePredicate::Operator::equal, true)});
        builder.build({Tag::all()}, sources, userTags, *db);
    }

    std::string sub(const std::string& relative) const { return Tag::subdir(fonts.string(), relative).name(); }
};

} // namespace

TEST(SidebarOutlineRules, DefaultsOpenBothGroupsAndEveryTagButNoLocation)
{
    SorLibrary lib;
    SorOutline outline(lib.builder);
    auto kept = restoreSidebarExpansion(outline, lib.builder, {});
    EXPECT_EQ(outline.calls, (Names{"+glSidebarLocationsGroup", "+glSidebarTagsGroup *"}));
    EXPECT_TRUE(kept.empty());
}

TEST(SidebarOutlineRules, RemembersLocationsParentFirstAndDropsWhatNoLongerOpens)
{
    SorLibrary lib;
    SorOutline outline(lib.builder);
    SidebarExpansionState state;
    // Sans is listed before its parent; Serif has no sub-locations; the others do not parse or are not stored.
    state.expandedLocations = {lib.sub("Sans"), lib.fontsTag.name(), lib.sub("Serif"), "//srv/Gone", "   "};
    auto kept = restoreSidebarExpansion(outline, lib.builder, state);
    EXPECT_EQ(kept, (Names{lib.fontsTag.name(), lib.sub("Sans")}));
    EXPECT_EQ(outline.calls, (Names{"+glSidebarLocationsGroup", "+glSidebarTagsGroup *", "+" + lib.fontsTag.name(),
                                    "+" + lib.sub("Sans")}));
}

TEST(SidebarOutlineRules, LocationsInAClosedGroupAreKept)
{
    SorLibrary lib;
    SidebarExpansionState state;
    state.collapseLocations = true;
    state.expandedLocations = {lib.fontsTag.name(), lib.sub("Sans")};
    SorOutline outline(lib.builder);
    auto kept = restoreSidebarExpansion(outline, lib.builder, state);
    EXPECT_EQ(kept, state.expandedLocations) << "a location only hidden by its closed group stays remembered";
    EXPECT_EQ(outline.calls.front(), "-glSidebarLocationsGroup");
}

TEST(SidebarOutlineRules, ALocationRemovedFromTheTreeIsForgottenThoughItsNodeIsCached)
{
    SorLibrary lib;
    SorOutline first(lib.builder);
    SidebarExpansionState state;
    state.expandedLocations = {lib.fontsTag.name()};
    ASSERT_EQ(restoreSidebarExpansion(first, lib.builder, state), state.expandedLocations);

    lib.build({});
    ASSERT_TRUE(lib.builder.cache().count(lib.fontsTag));
    SorOutline second(lib.builder);
    EXPECT_TRUE(restoreSidebarExpansion(second, lib.builder, state).empty());
}

TEST(SidebarOutlineRules, CollapsedTagsCloseShortestIdFirstAfterTheTagsGroupOpens)
{
    SorLibrary lib;
    SorOutline outline(lib.builder);
    SidebarExpansionState state;
    state.collapsedTags = {"Work/Clients", "#", "Work", "Unknown"};
    restoreSidebarExpansion(outline, lib.builder, state);
    EXPECT_EQ(outline.calls, (Names{"+glSidebarLocationsGroup", "+glSidebarTagsGroup *", "-Work", "-Work/Clients"}));

    state.collapseTags = true;
    SorOutline closed(lib.builder);
    restoreSidebarExpansion(closed, lib.builder, state);
    EXPECT_EQ(closed.calls[1], "-glSidebarTagsGroup");
}

TEST(SidebarOutlineRules, SelectionRowsShowInversesOnTheirTagsRowAndSkipHiddenOnes)
{
    SorLibrary lib;
    std::map<std::string, int> rows = {{"glyphora/all", 0}, {"Work", 4}, {"Archive", 7}, {"Work/Clients", -1}};
    auto rowOf = [&](const TagTree& node) { return rows.at(node.tag()->id()); };
    LogLines log;
    const std::unordered_set<Tag> selection = {Tag::custom("Work"), Tag::inverse(Tag::custom("Archive")),
                                               Tag::custom("Work/Clients"), Tag::custom("NoNode")};
    auto selected = sidebarSelectionRows(selection, lib.builder, rowOf);
    std::sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    EXPECT_EQ(selected, (std::vector<SidebarSelectedRow>{{4, false}, {7, true}}));
    EXPECT_TRUE(log.has({"Could not select tag", "Work/Clients"}));
    EXPECT_FALSE(log.has({"Could not select tag", "NoNode"}));
}

TEST(SidebarOutlineRules, ClickChangeTable)
{
    const Tag a = Tag::custom("a");
    const Tag b = Tag::custom("b");
    struct Case {
        const char* name;
        std::vector<Tag> selected;
        std::vector<Tag> deselected;
        std::set<int> selectedRows;
        std::set<int> outlineRows;
        bool alternate;
        std::vector<Tag> adding;
        bool replacing;
    };
    const std::vector<Case> cases = {
        {"a click replaces", {b}, {a}, {3}, {3}, false, {b}, true},
        {"Ctrl adds beside the others", {b}, {}, {3}, {1, 3}, false, {b}, false},
        {"Ctrl takes one away", {}, {a}, {}, {3}, false, {}, false},
        {"Alt shows the inverse", {a}, {}, {1}, {1}, true, {Tag::inverse(a)}, true},
        {"Alt on an inverse tag shows the plain tag", {Tag::inverse(a)}, {}, {1}, {1}, true, {a}, true},
    };
    for (const auto& c : cases) {
        auto change = sidebarClickChange(c.selected, c.deselected, c.selectedRows, c.outlineRows, c.alternate);
        EXPECT_EQ(change.adding, c.adding) << c.name;
        EXPECT_EQ(change.removing, c.deselected) << c.name;
        EXPECT_EQ(change.replacing, c.replacing) << c.name;
    }
}

TEST(SidebarOutlineRules, SelectedStateTable)
{
    const Tag user = Tag::custom("Work");
    const Tag app = Tag::active();
    struct Case {
        const char* name;
        Tag tag;
        std::unordered_set<Tag> selection;
        std::optional<int> row;
        std::set<int> outlineRows;
        SidebarSelectedState expected;
    };
    const std::vector<Case> cases = {
        {"a selected user tag is selected", user, {user}, 2, {}, {true, false}},
        {"a selected app tag follows its row", app, {app}, 2, {2}, {true, false}},
        {"a selected app tag whose row is not selected", app, {app}, 2, {5}, {false, false}},
        {"a selected tag without a node", app, {app}, std::nullopt, {}, {true, false}},
        {"an inverse user tag is secondary", user, {Tag::inverse(user)}, 2, {}, {true, true}},
        {"an inverse app tag on its selected row", app, {Tag::inverse(app)}, 2, {2}, {true, true}},
        {"an inverse app tag on an unselected row", app, {Tag::inverse(app)}, 2, {}, {false, false}},
        {"not selected", app, {user}, 2, {2}, {false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sidebarSelectedState(c.tag, c.selection, c.row, c.outlineRows), c.expected) << c.name;
}
