#include "sidebar/SidebarExpansion.h"

#include "ScratchPreferences.h"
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

struct ExpansionStore {
    std::shared_ptr<UserDefaults> defaults =
        glyphora::testing::scratchDefaults("expansion");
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

} // namespace
