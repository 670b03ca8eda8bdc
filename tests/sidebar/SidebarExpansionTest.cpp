#include "sidebar/SidebarExpansion.h"

#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "library/TagTreeBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

using ExpansionNode = std::shared_ptr<TagTree>;

ExpansionNode expansionTagNode(Tag tag, std::vector<ExpansionNode> children = {})
{
    auto node = std::make_shared<TagTree>(std::move(tag));
    node->setChildren(std::move(children));
    return node;
}

ExpansionNode expansionGroup(const std::string& id, std::vector<ExpansionNode> children)
{
    auto node = std::make_shared<TagTree>(TagTree::Group{id, id, std::nullopt});
    node->setChildren(std::move(children));
    return node;
}

const std::string expansionBase = "/home/u/Fonts";

// The sidebar's two groups:
//   locations: //home/u/Fonts > Serif > Serif/Old, //home/u/Empty
//   tags:      Clients > Clients/Acme > Clients/Acme/2024, Solo
struct ExpansionTree {
    ExpansionNode serifOld = expansionTagNode(Tag::subdir(expansionBase, "Serif/Old"));
    ExpansionNode serif = expansionTagNode(Tag::subdir(expansionBase, "Serif"), {serifOld});
    ExpansionNode fonts = expansionTagNode(Tag::fromDirectoryPath(expansionBase), {serif});
    ExpansionNode empty = expansionTagNode(Tag::fromDirectoryPath("/home/u/Empty"));
    ExpansionNode locations = expansionGroup(TagTreeBuilder::locationGroupIdentifier, {fonts, empty});
    ExpansionNode year = expansionTagNode(Tag::custom("Clients/Acme/2024"));
    ExpansionNode acme = expansionTagNode(Tag::custom("Clients/Acme"), {year});
    ExpansionNode clients = expansionTagNode(Tag::custom("Clients"), {acme});
    ExpansionNode solo = expansionTagNode(Tag::custom("Solo"));
    ExpansionNode tags = expansionGroup(TagTreeBuilder::tagGroupIdentifier, {clients, solo});
    ExpansionNode root = expansionGroup(TagTreeBuilder::rootIdentifier, {locations, tags});
};

// An outline over the tree that knows which rows are open, as the real one
// does, and logs every expand and collapse.
class ExpansionOutline final : public SidebarExpansionOutline {
public:
    explicit ExpansionOutline(const ExpansionTree& tree) : tree_(tree) {}

    ExpansionNode locationGroup() override { return tree_.locations; }
    ExpansionNode tagGroup() override { return tree_.tags; }
    ExpansionNode node(const Tag& tag) override { return find(tree_.root, tag); }
    bool hasRow(const TagTree& node) override { return rowShown(*tree_.root, node, true); }
    void expand(const ExpansionNode& item, bool withChildren) override
    {
        log.push_back("expand " + label(*item) + (withChildren ? " +children" : ""));
        setOpen(item, true, withChildren);
        if (onChange)
            onChange(*item, false, withChildren);
    }
    void collapse(const ExpansionNode& item) override
    {
        log.push_back("collapse " + label(*item));
        setOpen(item, false, false);
        if (onChange)
            onChange(*item, true, false);
    }

    std::vector<std::string> log;
    // What the controller does on every expansion change: hand it to the recorder.
    std::function<void(const TagTree&, bool, bool)> onChange;

private:
    static std::string label(const TagTree& item) { return item.group() ? item.group()->identifier : item.tag()->name(); }

    static ExpansionNode find(const ExpansionNode& from, const Tag& tag)
    {
        for (const auto& child : from->children()) {
            if (child->tag() && *child->tag() == tag)
                return child;
            if (auto found = find(child, tag))
                return found;
        }
        return nullptr;
    }

    bool rowShown(const TagTree& from, const TagTree& target, bool parentOpen) const
    {
        for (const auto& child : from.children()) {
            if (child.get() == &target)
                return parentOpen;
            if (rowShown(*child, target, parentOpen && open_.contains(child.get())))
                return true;
        }
        return false;
    }

    void setOpen(const ExpansionNode& item, bool open, bool withChildren)
    {
        if (open)
            open_.insert(item.get());
        else
            open_.erase(item.get());
        if (withChildren)
            for (const auto& child : item->branchNodes())
                open_.insert(child.get());
    }

    const ExpansionTree& tree_;
    std::set<const TagTree*> open_;
};

struct ExpansionStore {
    std::shared_ptr<UserDefaults> defaults =
        std::make_shared<UserDefaults>(glyphora::testing::makeTempDir("expansion") / "preferences.json");
    Preferences prefs{defaults};

    std::vector<std::string> expanded() const { return prefs.stringArray(Preferences::expandedLocations()); }
    std::vector<std::string> collapsed() const { return prefs.stringArray(Preferences::collapsedTags()); }
};

TEST(SidebarExpansion, RecordsLocationsAndTagsUnderTheirStoredNames)
{
    ExpansionTree tree;
    struct Step {
        ExpansionNode item;
        bool collapsed;
        bool recursive;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expanded;
        std::vector<std::string> collapsed;
    };
    const std::vector<Case> cases{
        {"an opened location", {{tree.fonts, false, false}}, {"//home/u/Fonts"}, {}},
        {"a location opened and closed again", {{tree.fonts, false, false}, {tree.fonts, true, false}}, {}, {}},
        {"a subfolder is kept as base, /// and relative path",
         {{tree.serif, false, false}}, {"/home/u/Fonts///Serif"}, {}},
        {"a location opened with its children", {{tree.fonts, false, true}},
         {"//home/u/Fonts", "/home/u/Fonts///Serif"}, {}},
        {"a closed tag", {{tree.clients, true, false}}, {}, {"Clients"}},
        {"a tag closed and opened again", {{tree.acme, true, false}, {tree.acme, false, false}}, {}, {}},
        {"a leaf tag is recorded like a node", {{tree.solo, true, false}}, {}, {"Solo"}},
        {"a tag closed twice is stored once", {{tree.clients, true, false}, {tree.clients, true, false}}, {}, {"Clients"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpansionStore store;
        SidebarExpansion expansion(store.prefs);
        for (const auto& step : c.steps)
            expansion.recordExpansion(*step.item, step.collapsed, step.recursive);
        EXPECT_EQ(store.expanded(), c.expanded);
        EXPECT_EQ(store.collapsed(), c.collapsed);
        EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarLocations()));
        EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarTags()));
    }
}

TEST(SidebarExpansion, CollapsingTheTagsGroupRecursivelyRecordsEveryTagWithChildren)
{
    ExpansionTree tree;
    ExpansionStore store;
    store.prefs.set(std::vector<std::string>{"Keep"}, Preferences::collapsedTags());
    SidebarExpansion expansion(store.prefs);

    expansion.recordExpansion(*tree.tags, true, true);

    EXPECT_TRUE(store.prefs.boolValue(Preferences::collapseSidebarTags()));
    EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarLocations()));
    // The nodes, not the leaves (Clients/Acme/2024, Solo), and nothing is forgotten.
    EXPECT_THAT(store.collapsed(), UnorderedElementsAre("Keep", "Clients", "Clients/Acme"));

    expansion.recordExpansion(*tree.tags, false, true);
    EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarTags()));
    EXPECT_THAT(store.collapsed(), ElementsAre("Keep"));

    expansion.recordExpansion(*tree.locations, true, false);
    EXPECT_TRUE(store.prefs.boolValue(Preferences::collapseSidebarLocations()));
}

TEST(SidebarExpansion, RecordsNothingForOtherGroupsOrWhileRefreshing)
{
    ExpansionTree tree;
    ExpansionStore store;
    SidebarExpansion expansion(store.prefs);

    expansion.recordExpansion(*tree.root, true, false);
    EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarLocations()));
    EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarTags()));

    expansion.setRefreshing(true);
    expansion.recordExpansion(*tree.fonts, false, false);
    expansion.recordExpansion(*tree.locations, true, false);
    EXPECT_THAT(store.expanded(), IsEmpty());
    EXPECT_FALSE(store.prefs.boolValue(Preferences::collapseSidebarLocations()));
}

TEST(SidebarExpansion, WithoutPreferencesGroupsAndTagsOpenAndLocationsStayClosed)
{
    ExpansionTree tree;
    ExpansionOutline outline(tree);
    ExpansionStore store;
    SidebarExpansion expansion(store.prefs);

    expansion.restore(outline);

    EXPECT_THAT(outline.log, ElementsAre("expand glSidebarLocationsGroup", "expand glSidebarTagsGroup +children"));
    EXPECT_TRUE(outline.hasRow(*tree.acme));
    EXPECT_TRUE(outline.hasRow(*tree.year));
    EXPECT_TRUE(outline.hasRow(*tree.fonts));
    EXPECT_FALSE(outline.hasRow(*tree.serif));
}

TEST(SidebarExpansion, RestoresLocationsParentFirstAndPrunesOnlyWhatIsGone)
{
    ExpansionTree tree;
    ExpansionOutline outline(tree);
    ExpansionStore store;
    store.prefs.set(std::vector<std::string>{"/home/u/Fonts///Serif", "//home/u/Fonts", "//home/u/Empty", "//home/u/Gone",
                                             "#", "  "},
                    Preferences::expandedLocations());
    SidebarExpansion expansion(store.prefs);

    expansion.restore(outline);

    EXPECT_THAT(outline.log, ElementsAre("expand glSidebarLocationsGroup", "expand glSidebarTagsGroup +children",
                                         "expand //home/u/Fonts", "expand /home/u/Fonts///Serif"));
    // Gone: a location without children, one without a node, names that are no tag.
    EXPECT_THAT(store.expanded(), ElementsAre("//home/u/Fonts", "/home/u/Fonts///Serif"));
}

TEST(SidebarExpansion, KeepsRememberedLocationsThatAreOnlyHiddenByACollapsedParent)
{
    struct Case {
        const char* name;
        bool groupCollapsed;
        std::vector<std::string> stored;
        std::vector<std::string> expectedLog;
    };
    const std::vector<Case> cases{
        {"inside the collapsed locations group", true, {"//home/u/Fonts", "/home/u/Fonts///Serif"},
         {"collapse glSidebarLocationsGroup", "expand glSidebarTagsGroup +children"}},
        {"inside a collapsed folder", false, {"/home/u/Fonts///Serif"},
         {"expand glSidebarLocationsGroup", "expand glSidebarTagsGroup +children"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpansionTree tree;
        ExpansionOutline outline(tree);
        ExpansionStore store;
        store.prefs.set(c.groupCollapsed, Preferences::collapseSidebarLocations());
        store.prefs.set(c.stored, Preferences::expandedLocations());
        SidebarExpansion expansion(store.prefs);

        expansion.restore(outline);
        EXPECT_EQ(outline.log, c.expectedLog);
        EXPECT_EQ(store.expanded(), c.stored);

        // A second reload (a relaunch) still remembers them.
        ExpansionOutline again(tree);
        expansion.restore(again);
        EXPECT_EQ(store.expanded(), c.stored);
    }
}

TEST(SidebarExpansion, ClosesRememberedTagsShortestFirstAndKeepsTheirList)
{
    ExpansionTree tree;
    ExpansionOutline outline(tree);
    ExpansionStore store;
    const std::vector<std::string> stored{"Clients/Acme", "Nowhere", "!!", "Clients"};
    store.prefs.set(stored, Preferences::collapsedTags());
    SidebarExpansion expansion(store.prefs);

    expansion.restore(outline);

    EXPECT_THAT(outline.log, ElementsAre("expand glSidebarLocationsGroup", "expand glSidebarTagsGroup +children",
                                         "collapse Clients", "collapse Clients/Acme"));
    EXPECT_EQ(store.collapsed(), stored);
}

TEST(SidebarExpansion, TheReloadsOwnExpansionsAreNotRecorded)
{
    ExpansionTree tree;
    ExpansionOutline outline(tree);
    ExpansionStore store;
    store.prefs.set(std::vector<std::string>{"Clients"}, Preferences::collapsedTags());
    store.prefs.set(std::vector<std::string>{"//home/u/Fonts"}, Preferences::expandedLocations());
    SidebarExpansion expansion(store.prefs);
    outline.onChange = [&](const TagTree& item, bool collapsed, bool recursive) {
        expansion.recordExpansion(item, collapsed, recursive);
    };

    expansion.restore(outline);

    // Expanding the tags group with its children would otherwise have
    // forgotten "Clients"; and the recorder records again afterwards.
    EXPECT_THAT(store.collapsed(), ElementsAre("Clients"));
    EXPECT_THAT(store.expanded(), ElementsAre("//home/u/Fonts"));
    EXPECT_FALSE(expansion.isRefreshing());
    outline.collapse(tree.fonts);
    EXPECT_THAT(store.expanded(), IsEmpty());
}

} // namespace
