// The tag storage over a temporary library: finding stored tags through the
// cache, the lists the sidebar offers, creating the program's and the style
// tags, importing and exporting descriptors, renaming, and what happens to
// the quick collection at quit and at the next launch.

#include "LibraryTestSupport.h"
#include "TagTestLibrary.h"
#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "library/QuickCollectionRestore.h"
#include "library/TagStorage.h"
#include "storage/ChangeBus.h"
#include "storage/repos/DirRepo.h"
#include "base/dispatch/MainQueue.h"
#include "storage/ManagedDirectory.h"

#include <gtest/gtest.h>

#include <thread>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

struct StorageLibrary : TagTestLibrary {
    std::unique_ptr<TagStorage> storage = makeStorage();

    std::unique_ptr<TagStorage> makeStorage()
    {
        return std::make_unique<TagStorage>(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
    }

    // The ids of the fonts carrying the stored tag, in id order.
    Names fontsTagged(const std::string& name)
    {
        auto found = TagRepo(db).tag(name);
        if (!found)
            return {"<no tag>"};
        Names ids;
        for (const auto& font : db->backLinks(ManagedTag::fonts, found->key))
            ids.push_back(font.id);
        return sortedNames(ids);
    }

    void setRestoreMode(std::int64_t value) { Preferences::shared().set(value, Preferences::restoreQuickCollection()); }
};

Names idsOf(const std::vector<Tag>& tags)
{
    Names ids;
    for (const auto& tag : tags)
        ids.push_back(tag.id());
    return ids;
}

const Names builtInIDs = {"quick-collection", "glyphora/tagged", "glyphora/active", "glyphora/active/temporary",
                          "glyphora/system",  "glyphora/user",   "glyphora/recent", "//font-book",
                          "//manual"};

} // namespace

TEST(TagStorage, FindsStoredTagsThroughItsCacheAndDropsDeletedOnes)
{
    StorageLibrary lib;
    auto clients = lib.tag("Clients", true);
    EXPECT_FALSE(lib.storage->getManagedTag(Tag::all()));
    EXPECT_FALSE(lib.storage->getManagedTag(Tag::tagged()));

    auto found = lib.storage->getManagedTag(Tag::custom("Clients"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key, clients.key);
    EXPECT_FALSE(lib.storage->getManagedTag(Tag::custom("Missing")));

    lib.db->write([&] { lib.db->remove<ManagedTag>(clients.key); });
    EXPECT_FALSE(lib.storage->getManagedTag(Tag::custom("Clients")));
    // A new tag of the name is found afresh, not the deleted one.
    auto again = lib.tag("Clients", true);
    ASSERT_TRUE(lib.storage->getManagedTag(Tag::custom("Clients")));
    EXPECT_EQ(lib.storage->getManagedTag(Tag::custom("Clients"))->key, again.key);
}

TEST(TagStorage, ListsBuiltInThenFolderThenUserTags)
{
    StorageLibrary lib;
    EXPECT_EQ(idsOf(lib.storage->getAllTags()), builtInIDs);

    lib.folder("/srv/b", "//srv/b");
    lib.folder("/srv/a", "//srv/a");
    for (const char* name : {"Work/Clients", "Archive"})
        lib.tag(name, true);
    lib.storage->createDefaultAppTags(); // program tags are not the user's
    TagRepo(lib.db).togglePinned(lib.tag("Archive", true));

    Names expected = builtInIDs;
    for (const char* id : {"//srv/a", "//srv/b", "Archive", "Work", "Work/Clients"})
        expected.push_back(id);
    EXPECT_EQ(idsOf(lib.storage->getAllTags()), expected);
    EXPECT_EQ(lib.storage->getDirectoryTags(), (std::vector<Tag>{Tag::directory("//srv/a"), Tag::directory("//srv/b")}));
    EXPECT_EQ(lib.storage->getPinnedTags(), std::vector<Tag>{Tag::custom("Archive")});
}

TEST(TagStorage, CreatesStorableTagsOnceAndRefusesTheOthers)
{
    StorageLibrary lib;
    auto first = lib.storage->create(Tag::custom("Clients/Acme"));
    auto second = lib.storage->create(Tag::custom("Clients/Acme"));
    EXPECT_EQ(first.key, second.key);
    EXPECT_TRUE(first.isOwnedByUser);
    EXPECT_EQ(lib.db->count<ManagedTag>(), 2); // with its parent "Clients"

    auto folder = lib.storage->create(Tag::fromDirectoryPath("/srv/fonts"));
    EXPECT_EQ(folder.name, "//srv/fonts");
    EXPECT_FALSE(folder.isOwnedByUser);

    for (const Tag& tag : {Tag::all(), Tag::tagged(), Tag::system(), Tag::user(), Tag::fontBook(), Tag::manual(),
                           Tag::inverse(Tag::custom("Clients")), Tag::custom("  / \n")}) {
        SCOPED_TRACE(tag.id());
        try {
            lib.storage->create(tag);
            ADD_FAILURE() << "created";
        } catch (const Error<TagStorage::TagError>& error) {
            EXPECT_EQ(error.code, TagStorage::TagError::couldNotCreate);
            EXPECT_EQ(error.message(), tag.id());
        }
    }
}

TEST(TagStorage, CreatesTheProgramTagsAndTheStyleTagsOnEveryLaunchWithoutDuplicates)
{
    StorageLibrary lib;
    for (int launch = 0; launch < 2; ++launch) {
        lib.storage->createDefaultAppTags();
        lib.storage->createDefaultStyleTags();
    }
    const Names app = {"glyphora/active", "glyphora/active/temporary", "glyphora/recent", "quick-collection"};
    // The style tags are the user's, nested below a tag "style".
    const Names styles = {"style",        "style/monospaced", "style/ornamental", "style/sans",
                          "style/script", "style/serif",      "style/symbolic"};
    Names all;
    for (const auto& tag : lib.db->objects<ManagedTag>({{}, {{"name", true}}})) {
        all.push_back(tag.name);
        const bool isStyle = tag.name.starts_with("style");
        EXPECT_EQ(tag.isOwnedByUser, isStyle) << tag.name;
    }
    Names expected = app;
    expected.insert(expected.end(), styles.begin(), styles.end());
    EXPECT_EQ(all, expected);
}

TEST(TagStorage, ImportsOnlyTheUsersTagsFromDescriptors)
{
    StorageLibrary lib;
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "a");
    lib.add(fixtureFace("GlyphoraTestCFF-Regular.otf"), "b");
    const std::string nameA = lib.db->objectForPrimaryKey<ManagedFont>("a")->name;
    const std::string nameB = lib.db->objectForPrimaryKey<ManagedFont>("b")->name;

    LogLines log;
    lib.storage->importTagDescriptors({
        {Tag::quickCollection(), {nameA}},
        {Tag::active(), {nameA}},
        {Tag::custom("glyphora/temp-active"), {nameA}},
        {Tag::custom("Imported/Set"), {nameA, nameB, "NotInTheLibrary"}},
        {Tag::inverse(Tag::style(FontTrait::Style::sans)), {nameB}},
    });
    EXPECT_FALSE(TagRepo(lib.db).tag("quick-collection"));
    EXPECT_FALSE(TagRepo(lib.db).tag("glyphora/active"));
    EXPECT_FALSE(TagRepo(lib.db).tag("glyphora/temp-active"));
    EXPECT_EQ(lib.fontsTagged("Imported/Set"), (Names{"a", "b"}));
    EXPECT_EQ(lib.fontsTagged("!style/sans"), (Names{"<no tag>"})); // refused by the name cleaning
    EXPECT_TRUE(log.has({"Importing tagdescriptors", "2"}));

    lib.storage->importTagDescriptors({});
    EXPECT_TRUE(log.has({"Importing tagdescriptors", "0"}));
}

TEST(TagStorage, ExportsDescriptorsOfTheTagsTheUserMayApply)
{
    StorageLibrary lib;
    lib.storage->createDefaultAppTags();
    lib.tag("style/serif", true);
    lib.tag("Clients", true);
    lib.tag("#", false); // a stored name that reads as no tag
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "a", "/srv/fonts/a.ttf", false,
            {"//srv/fonts", "Clients", "quick-collection", "glyphora/recent"});

    const std::string name = lib.db->objectForPrimaryKey<ManagedFont>("a")->name;
    // Each font goes with its record and its file.
    const TagDescriptor::FontFile file{"a", "/srv/fonts/a.ttf"};
    std::vector<TagDescriptor> expected = {
        {Tag::custom("Clients"), {name}, {file}},
        {Tag::active(), {}},
        {Tag::tempActive(), {}},
        {Tag::quickCollection(), {name}, {file}},
        {Tag::custom("style"), {}},
        {Tag::custom("style/serif"), {}},
    };
    EXPECT_EQ(lib.storage->tagDescriptors({}), expected);
    EXPECT_EQ(lib.storage->tagDescriptors({Tag::custom("Clients"), Tag::fromDirectoryPath("/srv/fonts"),
                                           Tag::custom("Missing")}),
              (std::vector<TagDescriptor>{{Tag::custom("Clients"), {name}, {file}}}));
}

TEST(TagStorage, RenamingAParentForgetsTheCachedChildren)
{
    StorageLibrary lib;
    lib.tag("Clients/Acme/Old", true);
    ASSERT_TRUE(lib.storage->getManagedTag(Tag::custom("Clients/Acme")));
    ASSERT_TRUE(lib.storage->getManagedTag(Tag::custom("Clients/Acme/Old")));

    auto renamed = lib.storage->rename(*TagRepo(lib.db).tag("Clients"), "  Work ");
    EXPECT_EQ(renamed, Tag::custom("Work"));
    // The stale entries would still point at the renamed (valid) tags.
    EXPECT_FALSE(lib.storage->getManagedTag(Tag::custom("Clients/Acme")));
    EXPECT_FALSE(lib.storage->getManagedTag(Tag::custom("Clients/Acme/Old")));
    EXPECT_TRUE(lib.storage->getManagedTag(Tag::custom("Work/Acme/Old")));
}

TEST(TagStorage, SavingTheQuickCollectionAppliesTheRestoreMode)
{
    struct Case {
        std::int64_t mode;
        Names quickCollection; // afterwards
        Names saved;
    };
    const std::vector<Case> cases = {
        {0, {"a", "b", "c"}, {"old"}},
        {1, {}, {"a", "b", "c"}},
        {2, {}, {"old"}},
        {7, {}, {"a", "b", "c"}}, // any other value counts as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StorageLibrary lib;
        lib.storage->createDefaultAppTags();
        lib.tag("saved-quick-collection", true);
        for (const char* id : {"a", "b", "c"})
            lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), id, std::nullopt, false, {"quick-collection"});
        lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "old", std::nullopt, false, {"saved-quick-collection"});
        lib.setRestoreMode(c.mode);

        lib.storage->saveQuickCollection();
        EXPECT_EQ(lib.fontsTagged("quick-collection"), c.quickCollection);
        EXPECT_EQ(lib.fontsTagged("saved-quick-collection"), c.saved);
    }
}

TEST(TagStorage, AnEmptyQuickCollectionLeavesTheSavedTagAsItWas)
{
    StorageLibrary lib;
    lib.storage->createDefaultAppTags();
    lib.tag("saved-quick-collection", true);
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "old", std::nullopt, false, {"saved-quick-collection"});
    CommitCounter commits;
    lib.storage->saveQuickCollection();
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(lib.fontsTagged("saved-quick-collection"), Names{"old"});
}

TEST(TagStorage, AMissingQuickCollectionIsLoggedNotThrown)
{
    StorageLibrary lib;
    LogLines log;
    EXPECT_NO_THROW(lib.storage->saveQuickCollection());
    EXPECT_TRUE(log.has({"Could not get quick collection"}));
}

// Saving is one write: every change lands together, and a failure changes nothing.
TEST(TagStorage, SavingTheQuickCollectionIsOneWriteTransaction)
{
    StorageLibrary lib;
    lib.storage->createDefaultAppTags();
    for (const char* id : {"a", "b"})
        lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), id, std::nullopt, false, {"quick-collection"});
    {
        CommitCounter commits;
        lib.storage->saveQuickCollection();
        EXPECT_EQ(commits.commits, 1);
        EXPECT_EQ(lib.fontsTagged("saved-quick-collection"), (Names{"a", "b"}));
    }

    // A translation of the saved tag's name that is no tag name fails the save.
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "c", std::nullopt, false, {"quick-collection"});
    installTranslations({{"tag.saved-quick-collection", "#"}});
    CommitCounter commits;
    auto error = thrownCode<TagStorage::TagError>([&] { lib.storage->saveQuickCollection(); });
    installTranslations({{"tag.saved-quick-collection", "saved-quick-collection"}});
    EXPECT_EQ(error, TagStorage::TagError::couldNotCreate);
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(lib.fontsTagged("quick-collection"), Names{"c"});
    EXPECT_EQ(lib.fontsTagged("saved-quick-collection"), (Names{"a", "b"}));
}

// Quit, then launch again on a new connection to the same library file.
TEST(TagStorage, TheQuickCollectionSurvivesARestart)
{
    for (std::int64_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        DatabaseConfiguration configuration;
        {
            StorageLibrary lib;
            configuration = lib.configuration;
            lib.storage->createDefaultAppTags();
            for (const char* id : {"a", "b"})
                lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), id, std::nullopt, false, {"quick-collection"});
            lib.setRestoreMode(mode);
            lib.storage->saveQuickCollection();
        }

        Names quickCollection, saved;
        std::thread launch([&] {
            auto db = Database::open(configuration);
            TagStorage storage(std::make_shared<TagRepo>(db), std::make_shared<DirRepo>(db));
            storage.createDefaultAppTags();
            auto ids = [&](const Tag& tag) {
                Names found;
                for (const auto& font : db->objects<ManagedFont>({tag.predicate(), {{"id", true}}}))
                    found.push_back(font.id);
                return found;
            };
            quickCollection = ids(Tag::quickCollection());
            saved = ids(Tag::custom("saved-quick-collection"));
        });
        launch.join();
        EXPECT_EQ(quickCollection, mode == 0 ? (Names{"a", "b"}) : Names{});
        EXPECT_EQ(saved, mode == 0 ? Names{} : (Names{"a", "b"}));
    }
}

TEST(QuickCollectionRestore, ModesAndTheirSavedTagNames)
{
    EXPECT_EQ(quickCollectionRestore(0), QuickCollectionRestore::none);
    EXPECT_EQ(quickCollectionRestore(1), QuickCollectionRestore::single);
    EXPECT_EQ(quickCollectionRestore(2), QuickCollectionRestore::clear);
    EXPECT_EQ(quickCollectionRestore(-1), QuickCollectionRestore::single);
    EXPECT_EQ(savedTagName(QuickCollectionRestore::none), "quick-collection");
    EXPECT_EQ(savedTagName(QuickCollectionRestore::single), "saved-quick-collection");
    EXPECT_EQ(savedTagName(QuickCollectionRestore::clear), "");
}

TEST(TagStorage, TheDesktopHasNoNamedCollectionsToImport)
{
    StorageLibrary lib;
    LogLines log;
    lib.storage->syncSystemTags();
    EXPECT_TRUE(log.has({"Importing system collections"}));
    EXPECT_EQ(lib.db->count<ManagedTag>(), 0);
}

// The live lists are made once and follow the library by themselves; their
// notifiers deliver on the main queue.
TEST(TagStorage, LiveListsFollowTheLibrary)
{
    StorageLibrary lib;
    EXPECT_EQ(lib.storage->managedUserTags(), lib.storage->managedUserTags());
    EXPECT_EQ(lib.storage->tagNotifier(), lib.storage->tagNotifier());
    EXPECT_EQ(lib.storage->manualImportsNotifier(), lib.storage->manualImportsNotifier());
    EXPECT_EQ(lib.storage->directoryNotifier(), lib.storage->directoryNotifier());

    std::vector<CollectionChange> userTags, manual;
    auto tagsSubscription = lib.storage->tagNotifier()->subscribe([&](const CollectionChange& c) { userTags.push_back(c); });
    auto manualSubscription =
        lib.storage->manualImportsNotifier()->subscribe([&](const CollectionChange& c) { manual.push_back(c); });
    ASSERT_TRUE(drainMainQueue([&] { return !userTags.empty() && !manual.empty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(userTags.front().isInitial());
    EXPECT_TRUE(manual.front().isInitial());

    lib.tag("Clients", true);
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "chosen", "/home/u/a.otf", true);
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "found", "/home/u/b.otf", false);
    ASSERT_TRUE(drainMainQueue([&] { return userTags.size() > 1 && manual.size() > 1; }, std::chrono::seconds(10)));
    ASSERT_TRUE(userTags.back().asUpdate());
    EXPECT_EQ(userTags.back().asUpdate()->insertions, std::vector<CollectionChange::Index>{0});
    ASSERT_TRUE(manual.back().asUpdate());
    EXPECT_EQ(manual.back().asUpdate()->insertions, std::vector<CollectionChange::Index>{0});
    EXPECT_EQ(lib.storage->getUserTags(), std::vector<Tag>{Tag::custom("Clients")});
}
