// The sidebar's tag tree: its layout, hidden tags, nesting of the user's
// tags, reuse of nodes, subfolders of real linked folders at the depths of a
// refresh, and whether a linked folder can be read.

#include "TagTestLibrary.h"
#include "library/TagAccessor.h"
#include "library/TagTreeBuilder.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/ManagedDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

struct TreeLibrary : TagTestLibrary {
    TagTreeBuilder builder;

    std::vector<ManagedTag> userTags(const Names& names)
    {
        for (const auto& name : names)
            tag(name, true);
        return db->objects<ManagedTag>({StorePredicate::compare("isOwnedByUser", StorePredicate::Operator::equal, true)});
    }

    void build(const std::vector<Tag>& apps, const std::vector<Tag>& sources, const Names& tags = {})
    {
        builder.build(apps, sources, userTags(tags), *db);
    }
};

// A folder tree: Fonts/{Sans/{Bold/{Deep/{Deeper/{Deepest}}}}, Serif, .hidden, file.ttf}
fs::path makeFolders()
{
    fs::path root = fs::canonical(makeTempDir("linked")) / "Fonts";
    fs::create_directories(root / "Sans/Bold/Deep/Deeper/Deepest");
    fs::create_directories(root / "Serif");
    fs::create_directories(root / ".hidden");
    writeFile(root / "file.ttf", "x");
    return root;
}

} // namespace

TEST(TagTreeBuilder, LaysOutAppTagsThenSourcesThenTheUsersTags)
{
    TreeLibrary lib;
    lib.build({Tag::all(), Tag::quickCollection(), Tag::tempActive(), Tag::inverse(Tag::active()), Tag::recent()},
              {Tag::manual(), Tag::fontBook()}, {"Work/Clients/Acme", "Archive"});
    // Hidden by default: the temporarily active tag, the quick collection and "Deactivated".
    EXPECT_EQ(lib.builder.root()->description(),
              "+ [All, Last Import, +Imported Sources [Manual Imports, System Fonts], +Tags [Archive, Work [Clients [Acme]]]]");
    EXPECT_EQ(lib.builder.root()->children()[2], lib.builder.locationGroup());
    EXPECT_EQ(lib.builder.locationGroup()->group()->identifier, "glSidebarLocationsGroup");
    EXPECT_EQ(lib.builder.tagGroup()->group()->image, "hashtagTemplate");

    Names branches;
    for (const auto& node : lib.builder.root()->branchNodes())
        branches.push_back(node->tag()->id());
    EXPECT_EQ(branches, (Names{"Work", "Work/Clients"}));
    // The parents of leaves only: a group among them; "Archive" has no
    // children, "Work" has a node below it, so only its child is listed.
    Names leafParents;
    for (const auto& parent : lib.builder.root()->leafParents())
        leafParents.push_back(parent->description());
    EXPECT_EQ(leafParents, (Names{"+Imported Sources [Manual Imports, System Fonts]", "Clients [Acme]"}));
    EXPECT_EQ(lib.builder.tagGroup()->leafParents(), std::vector{lib.builder.find(Tag::custom("Work/Clients"))});
}

TEST(TagTreeBuilder, TheEmptySourcesGroupIsLeftOutOnlyWhenNothingCouldFillIt)
{
    struct Case {
        bool hideFontBook;
        bool importSystemFonts;
        bool groupShown;
    };
    for (const auto& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.hideFontBook) + std::to_string(c.importSystemFonts));
        TreeLibrary lib;
        Names hidden = {"#glyphora/active/temporary"};
        if (c.hideFontBook)
            hidden.push_back("#//font-book");
        Preferences::shared().set(hidden, Preferences::hiddenTags());
        Preferences::shared().set(c.importSystemFonts, Preferences::importSystemFonts());
        lib.build({Tag::all()}, {Tag::fontBook()});
        const auto& children = lib.builder.root()->children();
        EXPECT_EQ(std::find(children.begin(), children.end(), lib.builder.locationGroup()) != children.end(),
                  c.groupShown);
        EXPECT_EQ(children.back(), lib.builder.tagGroup());
    }
}

TEST(TagTreeBuilder, RebuildingHandsOutTheSameNodes)
{
    TreeLibrary lib;
    lib.build({Tag::all()}, {Tag::manual()}, {"Clients/Acme"});
    auto all = lib.builder.root()->children()[0];
    auto acme = lib.builder.tagGroup()->children()[0]->children()[0];
    lib.build({Tag::all()}, {Tag::manual()}, {"Clients/Acme"});
    EXPECT_EQ(lib.builder.root()->children()[0], all);
    EXPECT_EQ(lib.builder.tagGroup()->children()[0]->children()[0], acme);
    EXPECT_EQ(lib.builder.node(Tag::custom("Clients/Acme")), acme);
}

TEST(TagTreeBuilder, FindingANodeNeverMakesOne)
{
    TreeLibrary lib;
    lib.build({Tag::all()}, {Tag::manual()}, {"Clients/Acme"});
    const std::size_t cached = lib.builder.cache().size();
    EXPECT_EQ(lib.builder.find(Tag::custom("Clients/Acme")), lib.builder.tagGroup()->children()[0]->children()[0]);
    EXPECT_EQ(lib.builder.find(Tag::custom("Gone")), nullptr);
    EXPECT_EQ(lib.builder.cache().size(), cached);
}

TEST(TagTreeBuilder, NestsByTheStoredParentAndPlacesOrphansAtTheTop)
{
    TreeLibrary lib;
    lib.tag("Clients/Acme", true);
    // A tag whose parent is not among the tags built and was never placed.
    lib.tag("Gone", true);
    auto orphan = lib.tag("Gone/Child", true);
    auto clients = *TagRepo(lib.db).tag("Clients");
    auto acme = *TagRepo(lib.db).tag("Clients/Acme");
    std::vector<std::shared_ptr<TagTree>> nodes;
    lib.builder.insert(clients, nodes, *lib.db);
    lib.builder.insert(acme, nodes, *lib.db);
    lib.builder.insert(orphan, nodes, *lib.db);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->description(), "Clients [Acme]");
    EXPECT_EQ(nodes[1]->description(), "Child");
}

TEST(TagTreeBuilder, ListsSubfoldersOfLinkedFoldersAtTheRefreshDepths)
{
    TreeLibrary lib;
    const fs::path root = makeFolders();
    const Tag folder = lib.linkFolder(root);

    // Hidden folders and files are left out; names are relative to the linked folder.
    EXPECT_EQ(lib.builder.subfolders(folder),
              (std::vector<Tag>{Tag::subdir(root.string(), "Sans"), Tag::subdir(root.string(), "Serif")}));
    EXPECT_EQ(lib.builder.subfolders(Tag::subdir(root.string(), "Sans")),
              std::vector<Tag>{Tag::subdir(root.string(), "Sans/Bold")});

    lib.build({}, {folder});
    EXPECT_EQ(lib.builder.locationGroup()->description(), "+Imported Sources [Fonts [Sans, Serif]]");

    auto sans = lib.builder.node(Tag::subdir(root.string(), "Sans"));
    lib.builder.updateLocations(sans, false);
    EXPECT_EQ(sans->description(), "Sans [Bold [Deep]]");
    lib.builder.updateLocations(sans, true);
    EXPECT_EQ(sans->description(), "Sans [Bold [Deep [Deeper [Deepest]]]]");

    // A deep refresh of the sources group lists one level below each folder again.
    lib.builder.updateLocations(lib.builder.locationGroup(), true);
    EXPECT_EQ(lib.builder.node(folder)->description(), "Fonts [Sans [Bold [Deep [Deeper [Deepest]]]], Serif]");
    lib.builder.updateLocations(lib.builder.tagGroup(), true);
    lib.builder.updateLocations(lib.builder.node(Tag::custom("x")), true);
}

TEST(TagTreeBuilder, SomeFoldersNeverShowSubfolders)
{
    TreeLibrary lib;
    const fs::path root = makeFolders();
    lib.linkFolder(root);
    // The remote catalogue's folder and the other one, even when linked.
    EXPECT_TRUE(lib.builder.subfolders(Tag::fromDirectoryPath("Google")).empty());
    EXPECT_TRUE(lib.builder.subfolders(Tag::fromDirectoryPath("Adobe")).empty());
    // Not linked, not a folder tag, or gone from disk.
    EXPECT_TRUE(lib.builder.subfolders(Tag::fromDirectoryPath("/nowhere")).empty());
    EXPECT_TRUE(lib.builder.subfolders(Tag::custom("Clients")).empty());
    EXPECT_TRUE(lib.builder.subfolders(Tag::subdir(root.string(), "Missing")).empty());
    fs::remove_all(root);
    EXPECT_TRUE(lib.builder.subfolders(Tag::fromDirectoryPath(root.string())).empty());
}

TEST(TagAccessor, OnlyAReadableLinkedFolderIsReadable)
{
    TreeLibrary lib;
    TagAccessor::resetSharedForTesting();
    const fs::path root = makeFolders();
    const Tag folder = lib.linkFolder(root);
    TagAccessor* accessor = TagAccessor::shared();
    ASSERT_NE(accessor, nullptr);

    EXPECT_TRUE(accessor->isReadable(folder));
    EXPECT_FALSE(accessor->isReadable(Tag::all()));
    EXPECT_FALSE(accessor->isReadable(Tag::custom("Clients")));
    EXPECT_FALSE(accessor->isReadable(Tag::fromDirectoryPath("/not/stored")));
    if (geteuid() != 0) {
        ::chmod(root.c_str(), 0);
        EXPECT_FALSE(accessor->isReadable(folder));
        ::chmod(root.c_str(), 0755);
    }
    fs::remove_all(root);
    EXPECT_FALSE(accessor->isReadable(folder));
    TagAccessor::resetSharedForTesting();
}

// The user's tags are listed as a file manager lists names: numbers by value, case aside.
TEST(TagTreeBuilder, ListsTheUsersTagsInAFileManagersOrder)
{
    TreeLibrary lib;
    lib.build({}, {}, {"Set 10", "set 2", "Set 1", "Archive"});
    EXPECT_EQ(lib.builder.tagGroup()->description(), "+Tags [Archive, Set 1, set 2, Set 10]");
}
