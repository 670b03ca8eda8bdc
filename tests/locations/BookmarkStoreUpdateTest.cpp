// The bookmark manager's writes: renewals and deletions after a batch, the
// full refresh that decides which missing records go, removal by id, and
// moving the files of bookmarks to the Trash.

#include "locations/BookmarkManager.h"

#include "foundation/FileSystemHelpers.h"
#include "base/paths/Paths.h"
#include "platform/facilities/trash/Trash.h"
#include "storage/ManagedMissing.h"

#include "LocationsTestSupport.h"
#include "ReadOnlyFolder.h"
#include "ReportCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::LogCapture;
using glyphora::testing::ReadOnly;
using glyphora::testing::ReportCapture;
using glyphora::testing::readFile;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

namespace {

using Type = StorableBookmarkType;
using RemoveError = BookmarkManager::RemoveError;

std::vector<std::string> idsOf(const std::vector<ManagedBookmark>& records)
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record.id);
    return ids;
}

std::vector<std::string> descriptions(const std::vector<RemoveError>& errors)
{
    std::vector<std::string> texts;
    for (const auto& error : errors)
        texts.push_back(error.description());
    return texts;
}

// A record with only the flags of its kind (or of none) and a path.
ManagedBookmark plain(const std::string& id, const std::string& path, std::optional<Type> type)
{
    ManagedBookmark record;
    record.id = id;
    record.path = path;
    if (type)
        record.setStorableType(*type);
    else
        record.isDirectory = true; // a folder that is not explicit has no kind
    return record;
}

struct SpyRelations : FileRelationManaging {
    std::mutex mutex;
    std::vector<std::pair<fs::path, bool>> calls;
    void removeRelations(const fs::path& url, bool forceDelete) override
    {
        std::lock_guard hold(mutex);
        calls.emplace_back(url, forceDelete);
    }
};

struct CountingProgress : ProgressUpdatable {
    std::atomic<int> units{0};
    void increment() override { ++units; }
};

// Restores the preference a test changed.
struct RemoveMissing {
    explicit RemoveMissing(bool on) { Preferences::shared().set(on, Preferences::removeMissing()); }
    ~RemoveMissing() { Preferences::shared().set(true, Preferences::removeMissing()); }
};

class BookmarkStoreUpdateTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    fs::path dir = canonicalTempDir("store-update");

    BookmarkManager manager(std::shared_ptr<Bookmarker> bookmarker = nullptr)
    {
        return BookmarkManager(bookmarker ? bookmarker : access.bookmarker(), store.repo, nullptr, true);
    }
    // A font file, its stored record and a stored face read from it.
    ManagedBookmark storeFile(const std::string& id, const fs::path& path, Type type = Type::implicitlyImportedFile)
    {
        writeFile(path, "OTTO " + id);
        auto record = store.add(bookmarkRecord(path, type, true, id));
        store.addFont("face of " + id, record.key);
        return record;
    }
    std::vector<ManagedBookmark> stored()
    {
        store.db->refresh();
        return store.db->objects<ManagedBookmark>();
    }
};

} // namespace

TEST_F(BookmarkStoreUpdateTest, UpdateStoresRenewalsAndDeletesMissingRecordsOnlyWhenAsked)
{
    auto stay = storeFile("stay", dir / "Stay.otf");
    auto moved = storeFile("moved", dir / "Moved.otf");
    auto gone = storeFile("gone", dir / "Gone.otf");
    // The gone face carries the user's notes: they outlive the file.
    store.db->write([&] {
        auto face = *store.db->objectForPrimaryKey<ManagedFont>(std::string("face of gone"));
        face.notes = "client logo";
        store.db->update(face);
    });
    fs::rename(dir / "Moved.otf", dir / "Moved Regular.otf");
    fs::remove(dir / "Gone.otf");

    auto changes = manager().resolve({stay, moved, gone}, true, true);
    manager().update(changes, false);
    EXPECT_EQ(store.record("moved")->path, (dir / "Moved Regular.otf").string());
    EXPECT_EQ(store.record("moved")->data, changes.renewed.at(0).data);
    EXPECT_THAT(store.storedIds(), ElementsAre("stay", "moved", "gone"));

    // Now current: nothing renewed, and the missing record goes with its face.
    changes = manager().resolve(stored(), true, true);
    EXPECT_THAT(changes.renewed, IsEmpty());
    manager().update(changes, true);
    EXPECT_THAT(store.storedIds(), ElementsAre("stay", "moved"));
    EXPECT_FALSE(store.db->objectForPrimaryKey<ManagedFont>(std::string("face of gone")));
    ASSERT_EQ(store.db->count<ManagedMissing>(), 1);
    EXPECT_EQ(store.db->objects<ManagedMissing>().front().notes, "client logo");
}

TEST_F(BookmarkStoreUpdateTest, AFailedWriteIsLoggedOnceAndTheStaleDataStays)
{
    auto moved = storeFile("moved", dir / "Moved.otf");
    auto gone = storeFile("gone", dir / "Gone.otf");
    const auto before = store.record("moved")->data;
    fs::rename(dir / "Moved.otf", dir / "Moved Again.otf");
    fs::remove(dir / "Gone.otf");
    auto changes = manager().resolve({moved, gone}, true, true);

    ReportCapture log;
    // A write asked for inside this thread's own write transaction is refused.
    store.db->write([&] { manager().update(changes, true); });
    const std::string change =
        "(" + (dir / "Moved Again.otf").string() + ", regular, resolved(" + (dir / "Moved Again.otf").string() + "))";
    EXPECT_THAT(log.linesStartingWith("Storing bookmark updates failed"),
                ElementsAre(HasSubstr("[" + change + "], 1")));
    // Recorded as an error, with the store's error, the changes and the
    // number of deletions.
    const auto recorded = log.recordedErrors();
    ASSERT_THAT(recorded, SizeIs(1));
    EXPECT_TRUE(log.events().empty());
    const auto& info = recorded[0].extras["info"];
    ASSERT_THAT(info, SizeIs(4));
    EXPECT_EQ(info[0], "Storing bookmark updates failed");
    EXPECT_THAT(info[1].get<std::string>(), Not(IsEmpty()));
    EXPECT_EQ(info[2], abbreviatingHome("[" + change + "]"));
    EXPECT_EQ(info[3], "1");
    EXPECT_EQ(store.record("moved")->data, before);
    EXPECT_THAT(store.storedIds(), ElementsAre("moved", "gone"));
}

TEST_F(BookmarkStoreUpdateTest, ARefreshKeepsMissingLinkedFoldersAndTheFilesFoundInThem)
{
    const std::vector<ManagedBookmark> missing = {
        plain("folder", "/media/Fonts/Lib", Type::importedDirectory),
        plain("inside", "/media/Fonts/Lib/a.otf", Type::implicitlyImportedFile),
        plain("deeper", "/media/Fonts/Lib/sub/b.ttf", Type::implicitlyImportedFile),
        // Another folder on a file system that tells case apart.
        plain("other case", "/media/fonts/lib/c.otf", Type::implicitlyImportedFile),
        plain("sibling", "/media/Fonts/Library2/d.otf", Type::implicitlyImportedFile),
        plain("chosen", "/media/Fonts/Lib/e.otf", Type::explicitlyImportedFile),
        plain("scripts", "/media/Fonts/Lib/Scripts", Type::scriptingDirectory),
        plain("untyped", "/media/Fonts/Lib/odd", std::nullopt),
    };
    {
        LogCapture log;
        auto removals = manager().extractRemovals(missing);
        EXPECT_THAT(idsOf(removals.kept), ElementsAre("folder", "inside", "deeper"));
        EXPECT_THAT(idsOf(removals.removing),
                    ElementsAre("other case", "sibling", "chosen", "scripts", "untyped"));
        EXPECT_THAT(log.linesStartingWith("Missing directories"),
                    ElementsAre(HasSubstr("Missing directories, [/media/Fonts/Lib/]")));
        EXPECT_THAT(log.linesStartingWith("Invalid bookmark type"),
                    ElementsAre(HasSubstr("Invalid bookmark type, /media/Fonts/Lib/odd, true, false, false, false")));
    }
    {
        // Without a missing folder everything goes, and nothing is said.
        LogCapture log;
        std::vector<ManagedBookmark> files(missing.begin() + 1, missing.end());
        auto removals = manager().extractRemovals(files);
        EXPECT_THAT(removals.kept, IsEmpty());
        EXPECT_THAT(removals.removing, SizeIs(files.size()));
        EXPECT_THAT(log.linesStartingWith("Missing directories"), IsEmpty());
        EXPECT_THAT(log.linesStartingWith("Invalid bookmark type"), IsEmpty());
    }
    {
        RemoveMissing off(false);
        auto removals = manager().extractRemovals(missing);
        EXPECT_THAT(removals.kept, SizeIs(missing.size()));
        EXPECT_THAT(removals.removing, IsEmpty());
    }
}

TEST_F(BookmarkStoreUpdateTest, TheFullRefreshRenewsMovedFontsAndRemovesDeletedOnes)
{
    const fs::path linked = dir / "Linked";
    const fs::path unplugged = dir / "Unplugged";
    store.add(bookmarkRecord((fs::create_directories(linked), linked), Type::importedDirectory, true, "linked"));
    storeFile("stay", linked / "Stay.otf");
    storeFile("renamed", linked / "Renamed.otf");
    storeFile("deleted", linked / "Deleted.otf");
    storeFile("chosen", dir / "Chosen.otf", Type::explicitlyImportedFile);
    store.add(bookmarkRecord((fs::create_directories(unplugged), unplugged), Type::importedDirectory, true, "unplugged"));
    storeFile("unplugged file", unplugged / "Away.otf");

    fs::rename(linked / "Renamed.otf", linked / "Renamed Bold.otf");
    fs::remove(linked / "Deleted.otf");
    fs::remove(dir / "Chosen.otf");
    fs::remove_all(unplugged); // a folder on a disk that is not there now

    {
        LogCapture log;
        BookmarkManager::make(store.repo).updateAll();
        EXPECT_THAT(log.linesStartingWith("Resolving..."), ElementsAre(HasSubstr("Resolving..., 7 (")));
        EXPECT_THAT(log.linesStartingWith("Resolving done!"),
                    ElementsAre(HasSubstr("Resolving done!, updated, 1, removed, 2, missing, 2 (")));
        EXPECT_THAT(log.linesStartingWith("Storing done!"), SizeIs(1));
    }
    EXPECT_THAT(store.storedIds(), ElementsAre("linked", "stay", "renamed", "unplugged", "unplugged file"));
    EXPECT_EQ(store.record("renamed")->path, (linked / "Renamed Bold.otf").string());
    EXPECT_FALSE(store.db->objectForPrimaryKey<ManagedFont>(std::string("face of deleted")));
    EXPECT_FALSE(store.db->objectForPrimaryKey<ManagedFont>(std::string("face of chosen")));
    EXPECT_TRUE(store.db->objectForPrimaryKey<ManagedFont>(std::string("face of unplugged file")));

    {
        // Nothing left to change: no write, and still "Storing done!".
        LogCapture log;
        BookmarkManager::make(store.repo).updateAll();
        EXPECT_THAT(log.linesStartingWith("Resolving done!"),
                    ElementsAre(HasSubstr("Resolving done!, updated, 0, removed, 0, missing, 2 (")));
        EXPECT_THAT(log.linesStartingWith("Storing done!"), SizeIs(1));
    }
    {
        RemoveMissing off(false);
        fs::remove(linked / "Stay.otf");
        BookmarkManager::make(store.repo).updateAll();
        EXPECT_TRUE(store.record("stay"));
    }
}

TEST_F(BookmarkStoreUpdateTest, TheFullRefreshThrowsWhenTheStoreCannotBeReadAndLogsAFailedWrite)
{
    DatabaseConfiguration unreadable;
    unreadable.file = dir / "no such folder" / "library.sqlite";
    auto broken = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), unreadable);
    {
        LogCapture log;
        EXPECT_ANY_THROW(BookmarkManager(access.bookmarker(), broken, nullptr, true).updateAll());
        EXPECT_THAT(log.linesStartingWith("Resolving..."), IsEmpty());
    }

    storeFile("gone", dir / "Gone.otf");
    fs::remove(dir / "Gone.otf");
    LogCapture log;
    store.db->write([&] { manager().updateAll(); });
    EXPECT_THAT(log.linesStartingWith("Storing failed"), SizeIs(1));
    EXPECT_THAT(log.linesStartingWith("Storing done!"), IsEmpty());
    EXPECT_THAT(store.storedIds(), ElementsAre("gone"));
}

TEST_F(BookmarkStoreUpdateTest, RemovingByIdDeletesTheRecordsAndHandsOnTheOutcome)
{
    storeFile("a", dir / "A.otf");
    storeFile("b", dir / "B.otf");
    std::vector<bool> outcomes;
    auto completion = [&](const Result<Void>& result) { outcomes.push_back(isSuccess(result)); };
    {
        LogCapture log;
        manager().remove({"a", "unknown"}, completion);
        EXPECT_THAT(log.linesStartingWith("Removal done!"), SizeIs(1));
    }
    EXPECT_THAT(store.storedIds(), ElementsAre("b"));
    EXPECT_FALSE(store.db->objectForPrimaryKey<ManagedFont>(std::string("face of a")));

    DatabaseConfiguration unreadable;
    unreadable.file = dir / "no such folder" / "library.sqlite";
    auto broken = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), unreadable);
    LogCapture log;
    BookmarkManager(access.bookmarker(), broken, nullptr, true).remove({"b"}, completion);
    EXPECT_THAT(outcomes, ElementsAre(true, false));
    EXPECT_THAT(log.linesStartingWith("Removal failed"), SizeIs(1));
}

TEST_F(BookmarkStoreUpdateTest, TrashedFilesGoToTheHomeTrashWithTheirInfoAndLoseTheirRecords)
{
    auto serif = storeFile("serif", dir / "Trashed Serif.otf");
    auto sans = storeFile("sans", dir / "Trashed Sans.otf");
    storeFile("kept", dir / "Kept.otf");
    SpyRelations relations;
    CountingProgress progress;

    auto result = manager().trash({{"serif", {dir / "Trashed Serif.otf", BookmarkScope::regular}},
                                   {"sans", {dir / "Trashed Sans.otf", BookmarkScope::regular}}},
                                  {}, false, &relations, &progress);

    EXPECT_THAT(result.removed, ElementsAre(dir / "Trashed Serif.otf", dir / "Trashed Sans.otf"));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_EQ(progress.units, 2);
    EXPECT_THAT(relations.calls, ElementsAre(std::pair(dir / "Trashed Serif.otf", false),
                                             std::pair(dir / "Trashed Sans.otf", false)));
    EXPECT_THAT(store.storedIds(), ElementsAre("kept"));

    const fs::path trash = paths::dataHome() / "Trash";
    for (const char* name : {"Trashed Serif.otf", "Trashed Sans.otf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(dir / name));
        EXPECT_EQ(readFile(trash / "files" / name).substr(0, 5), "OTTO ");
        const std::string info = readFile(trash / "info" / (std::string(name) + ".trashinfo"));
        EXPECT_THAT(info, HasSubstr("[Trash Info]\nPath=" + Trash::percentEncode((dir / name).string()) + "\n"));
        EXPECT_THAT(info, HasSubstr("DeletionDate="));
    }
}

TEST_F(BookmarkStoreUpdateTest, FilesThatCannotBeTrashedKeepTheirRecordsUnlessDeletedOutright)
{
    // A "trash" that can never be made: its folder would sit inside a file.
    writeFile(dir / "blocker", "");
    auto noTrash = std::make_shared<Bookmarker>(BookmarkCreator(), BookmarkResolver(), access.accessor,
                                                access.protector, Trash(dir / "blocker" / "Trash"));
    storeFile("a", dir / "A.otf");
    storeFile("b", dir / "B.otf");
    storeFile("unresolved", dir / "Unresolved.otf");
    const std::vector<BookmarkManager::TrashItem> items = {
        {"a", {dir / "A.otf", BookmarkScope::regular}},
        {"b", {dir / "B.otf", BookmarkScope::regular}},
        // Gone meanwhile: neither trashed nor deleted.
        {"vanished", {dir / "Vanished.otf", BookmarkScope::regular}},
    };
    const std::vector<RemoveError> alreadyFailed = {{"unresolved", (dir / "Unresolved.otf").string(), RemoveError::Missing{}}};

    SpyRelations relations;
    auto kept = manager(noTrash).trash(items, alreadyFailed, false, &relations);
    EXPECT_THAT(kept.removed, IsEmpty());
    ASSERT_THAT(kept.failed, SizeIs(4));
    EXPECT_EQ(kept.failed[0].reason, RemoveError::Reason(RemoveError::NoTrash{}));
    EXPECT_THAT(descriptions(kept.failed),
                ElementsAre("noTrash: " + (dir / "A.otf").string(), "noTrash: " + (dir / "B.otf").string(),
                            HasSubstr((dir / "Vanished.otf").string() + " - "),
                            "missing: " + (dir / "Unresolved.otf").string()));
    EXPECT_TRUE(fs::exists(dir / "A.otf"));
    EXPECT_THAT(relations.calls, IsEmpty());
    EXPECT_THAT(store.storedIds(), ElementsAre("a", "b", "unresolved"));

    // Deleted outright: every given record goes, also those whose file could not be removed.
    auto forced = manager(noTrash).trash(items, alreadyFailed, true, &relations);
    EXPECT_THAT(forced.removed, ElementsAre(dir / "A.otf", dir / "B.otf"));
    EXPECT_THAT(descriptions(forced.failed),
                ElementsAre(HasSubstr((dir / "Vanished.otf").string() + " - "),
                            "missing: " + (dir / "Unresolved.otf").string()));
    EXPECT_FALSE(fs::exists(dir / "A.otf"));
    EXPECT_FALSE(fs::exists(dir / "B.otf"));
    EXPECT_THAT(relations.calls, ElementsAre(std::pair(dir / "A.otf", true), std::pair(dir / "B.otf", true)));
    EXPECT_THAT(store.storedIds(), IsEmpty());
}

TEST_F(BookmarkStoreUpdateTest, AFileInAReadOnlyFolderIsReportedReadOnly)
{
    storeFile("locked", dir / "locked/Serif.otf");
    BookmarkManager::RemoveResult result;
    {
        ReadOnly lock(dir / "locked");
        if (!lock.active())
            GTEST_SKIP() << "cannot make a folder read-only here";
        result = manager().trash({{"locked", {dir / "locked/Serif.otf", BookmarkScope::regular}}}, {}, false);
    }
    EXPECT_THAT(result.removed, IsEmpty());
    EXPECT_THAT(descriptions(result.failed), ElementsAre("readonly: " + (dir / "locked/Serif.otf").string()));
    EXPECT_EQ(result.failed.at(0).id, "locked");
    EXPECT_TRUE(store.record("locked"));
}

TEST_F(BookmarkStoreUpdateTest, ManyFilesAreTrashedInParallelChunksAndListedInOrder)
{
    std::vector<BookmarkManager::TrashItem> items;
    for (int i = 0; i < 250; ++i) {
        const fs::path file = dir / "many" / ("Face " + std::to_string(i) + ".otf");
        writeFile(file, "OTTO");
        items.push_back({"id" + std::to_string(i), {file, BookmarkScope::regular}});
    }
    CountingProgress progress;
    auto result = manager().trash(items, {}, false, nullptr, &progress);
    ASSERT_THAT(result.removed, SizeIs(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(result.removed[i], items[i].resolved.url);
    EXPECT_EQ(progress.units, 250);
    EXPECT_TRUE(fs::is_empty(dir / "many"));
}

TEST(RemoveError, DescriptionsNameTheReasonAndThePath)
{
    struct Case {
        RemoveError::Reason reason;
        std::string text;
    };
    const Case cases[] = {
        {RemoveError::Missing{}, "missing: /f/A.otf"},
        {RemoveError::NotWritable{}, "readonly: /f/A.otf"},
        {RemoveError::NoTrash{}, "noTrash: /f/A.otf"},
        {RemoveError::Unknown{"disk on fire"}, "/f/A.otf - disk on fire"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((RemoveError{"id", "/f/A.otf", c.reason}).description(), c.text);
}
