// The bookmark steps of the data migration over a scratch library of real
// folders and files: the linked folders' bookmarks made again (writable or
// not, removed when the folder is gone), then the font files' (through a
// linked folder, on their own, dropped when they cannot be kept), and a
// second run that changes nothing.

#include "LocationsTestSupport.h"
#include "foundation/ProgressUpdatable.h"
#include "library/BookmarkMigration.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <set>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::AccessFixture;
using testing::bookmarkRecord;
using testing::StoreFixture;

struct Counter final : ProgressUpdatable {
    std::atomic<int> done{0};
    void increment() override { ++done; }
};

void writeFile(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "font bytes";
}

// What a record stands for after a run, without its data.
struct Shape {
    std::string path;
    std::optional<StorableBookmarkType> type;
    bool isWritable = false;
    bool operator==(const Shape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shape& shape)
{
    return out << shape.path << " type " << (shape.type ? static_cast<int>(*shape.type) : -1) << " writable "
               << shape.isWritable;
}

struct MigrationLibrary {
    StoreFixture store;
    AccessFixture access;
    fs::path root = testing::canonicalTempDir("bookmark-migration");
    std::set<fs::path> readOnlyFolders;
    // Folders whose writable bookmark cannot be made.
    std::set<fs::path> noWritableBookmark;

    std::shared_ptr<BookmarkManager> manager()
    {
        BookmarkCreator creator;
        creator.customCreator = [this](const fs::path& url, BookmarkScope scope) {
            if (scope == BookmarkScope::secureWritable && noWritableBookmark.contains(url))
                raise(FileBookmark::BookmarkError::couldNotOpenFile, "refused for the test");
            return FileBookmark::create(url, creationOptions(scope));
        };
        return std::make_shared<BookmarkManager>(access.bookmarker({}, creator), store.repo, nullptr, false);
    }
    BookmarkMigration migration()
    {
        return BookmarkMigration(manager(), store.repo, store.configuration,
                                 [this](const fs::path& folder) { return !readOnlyFolders.contains(folder); });
    }

    // A linked folder with its bookmark record (stored as an early version
    // kept it: read-only) and its folder tag.
    ManagedBookmark linkedFolder(const fs::path& folder)
    {
        fs::create_directories(folder);
        auto bookmark = store.add(bookmarkRecord(folder, StorableBookmarkType::importedDirectory, false));
        ManagedTag tag("//" + folder.string().substr(1), false, {});
        store.db->write([&] { store.db->add(tag); });
        ManagedDirectory directory(bookmark.key, tag.key, DirectoryOptions::defaultOptions);
        store.db->write([&] { store.db->add(directory); });
        return bookmark;
    }
    // A font file with its record and one face carrying notes.
    ManagedBookmark fontFile(const fs::path& file, StorableBookmarkType storedAs, const std::string& face)
    {
        writeFile(file);
        auto bookmark = store.add(bookmarkRecord(file, storedAs, false, file.string()));
        auto font = store.addFont(face, bookmark.key);
        store.db->write([&] { store.db->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.notes = "kept"; }); });
        return bookmark;
    }

    std::map<std::string, Shape> shapes()
    {
        store.db->refresh();
        std::map<std::string, Shape> found;
        for (const auto& record : store.db->objects<ManagedBookmark>())
            found[record.id] = {record.path, record.storableType(), record.isWritable};
        return found;
    }
    std::set<std::string> fontIds()
    {
        store.db->refresh();
        std::set<std::string> ids;
        for (const auto& font : store.db->objects<ManagedFont>())
            ids.insert(font.id);
        return ids;
    }
    // The paths of the linked folders' bookmarks.
    std::set<std::string> linkedFolders()
    {
        store.db->refresh();
        std::set<std::string> paths;
        for (const auto& directory : store.db->objects<ManagedDirectory>())
            paths.insert(directory.bookmark ? store.db->object(directory.bookmark)->path : "?");
        return paths;
    }
};

TEST(BookmarkMigration, LinkedFoldersGetNewBookmarksWritableWhereTheUserMayWrite)
{
    MigrationLibrary lib;
    const fs::path writable = lib.root / "Writable";
    const fs::path readOnly = lib.root / "ReadOnly";
    const fs::path refused = lib.root / "Refused";
    const fs::path gone = lib.root / "Gone";
    const auto writableRecord = lib.linkedFolder(writable);
    lib.linkedFolder(readOnly);
    lib.linkedFolder(refused);
    lib.linkedFolder(gone);
    lib.readOnlyFolders = {readOnly};
    lib.noWritableBookmark = {refused};
    // A linked folder without a bookmark is only logged.
    ManagedTag orphanTag("//orphan", false, {});
    lib.store.db->write([&] {
        lib.store.db->add(orphanTag);
        ManagedDirectory orphan({}, orphanTag.key, DirectoryOptions::defaultOptions);
        lib.store.db->add(orphan);
    });
    fs::remove_all(gone);

    testing::LogCapture log;
    lib.migration().migrateDirectories();

    using T = StorableBookmarkType;
    EXPECT_EQ(lib.shapes(), (std::map<std::string, Shape>{
                                {writable.string(), {writable.string(), T::importedDirectory, true}},
                                {readOnly.string(), {readOnly.string(), T::importedDirectory, false}},
                                {refused.string(), {refused.string(), T::importedDirectory, false}},
                            }));
    // The record keeps its id and key; the gone folder's linked folder record
    // went with its bookmark.
    EXPECT_EQ(lib.store.record(writable.string())->key, writableRecord.key);
    EXPECT_FALSE(lib.linkedFolders().contains(gone.string()));
    EXPECT_TRUE(lib.linkedFolders().contains(refused.string()));
    EXPECT_EQ(log.count("Could not migrate writable directory bookmark"), 1u);
    EXPECT_EQ(log.count("Could not migrate directory bookmark"), 1u);
    const auto orphanLines = log.linesStartingWith("Could not get directory bookmark while migrating");
    ASSERT_EQ(orphanLines.size(), 1u);
    EXPECT_NE(orphanLines[0].find("//orphan"), std::string::npos) << orphanLines[0];
}

TEST(BookmarkMigration, FontFilesThroughAFolderOrOnTheirOwnAndTheOnesThatCannotBeKept)
{
    MigrationLibrary lib;
    using T = StorableBookmarkType;
    const fs::path folder = lib.root / "Linked";
    const fs::path loose = lib.root / "Loose";
    lib.linkedFolder(folder);
    // Enough files inside the folder for the first pass to run in chunks;
    // one was stored as imported on its own by an early version.
    std::map<std::string, Shape> expected;
    expected[folder.string()] = {folder.string(), T::importedDirectory, true};
    for (int i = 0; i < 12; ++i) {
        const fs::path file = folder / ("Face" + std::to_string(i) + ".ttf");
        lib.fontFile(file, i == 0 ? T::explicitlyImportedFile : T::implicitlyImportedFile, "in" + std::to_string(i));
        expected[file.string()] = {file.string(), T::implicitlyImportedFile, false};
    }
    // Outside every linked folder: a file imported on its own (kept writable
    // by an early version), one the system's font list gave, a file of no
    // font extension that is still plain data, a suitcase and a file that is
    // gone.
    auto own = lib.fontFile(loose / "Own.otf", T::explicitlyImportedFile, "own");
    lib.store.db->write(
        [&] { lib.store.db->modify<ManagedBookmark>(own.key, [](ManagedBookmark& b) { b.isWritable = true; }); });
    expected[(loose / "Own.otf").string()] = {(loose / "Own.otf").string(), T::explicitlyImportedFile, false};
    lib.fontFile(loose / "System.ttf", T::implicitlyImportedFile, "system");
    expected[(loose / "System.ttf").string()] = {(loose / "System.ttf").string(), T::implicitlyImportedFile, false};
    lib.fontFile(loose / "Plain.bin", T::explicitlyImportedFile, "plain");
    expected[(loose / "Plain.bin").string()] = {(loose / "Plain.bin").string(), T::explicitlyImportedFile, false};
    lib.fontFile(loose / "Classic.suit", T::explicitlyImportedFile, "suitcase");
    lib.fontFile(loose / "Gone.otf", T::explicitlyImportedFile, "gone");
    fs::remove(loose / "Gone.otf");
    // The scripts folder is opened for the run and kept as it is.
    const fs::path scripts = lib.root / "scripts";
    fs::create_directories(scripts);
    lib.store.add(bookmarkRecord(scripts, T::scriptingDirectory, true));
    expected[scripts.string()] = {scripts.string(), T::scriptingDirectory, true};

    Counter progression;
    auto migration = lib.migration();
    migration.migrateDirectories();
    migration.migrateBookmarksWithFolderAccess(&progression);

    EXPECT_EQ(lib.shapes(), expected);
    // Every face of a kept file stays; the faces of the dropped ones become
    // missing-font records.
    auto faces = lib.fontIds();
    EXPECT_EQ(faces.size(), 15u);
    EXPECT_FALSE(faces.contains("suitcase"));
    EXPECT_FALSE(faces.contains("gone"));
    lib.store.db->refresh();
    EXPECT_EQ(lib.store.db->count<ManagedMissing>(), 2u);
    // One unit per file resolved, one per file found.
    EXPECT_EQ(progression.done.load(), 17 + 16);
    // The scripts folder's access was opened and closed again.
    const auto calls = lib.access.backend->calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start " + scripts.string()), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop " + scripts.string()), 1);

    // A second run finds everything as it should be and changes nothing.
    const auto data = [&] {
        lib.store.db->refresh();
        std::map<std::string, Bytes> found;
        for (const auto& record : lib.store.db->objects<ManagedBookmark>())
            found[record.id] = record.data;
        return found;
    };
    const auto dataBefore = data();
    auto again = lib.migration();
    again.migrateDirectories();
    again.migrateBookmarksWithFolderAccess(nullptr);
    EXPECT_EQ(lib.shapes(), expected);
    EXPECT_EQ(lib.fontIds(), faces);
    EXPECT_EQ(data(), dataBefore);
}

TEST(BookmarkMigration, AFolderThatDoesNotOpenStopsTheStepBeforeAnyFileIsTouched)
{
    MigrationLibrary lib;
    const fs::path scripts = lib.root / "scripts";
    fs::create_directories(scripts);
    lib.store.add(bookmarkRecord(scripts, StorableBookmarkType::scriptingDirectory, true));
    lib.fontFile(lib.root / "Loose" / "Gone.otf", StorableBookmarkType::explicitlyImportedFile, "gone");
    fs::remove(lib.root / "Loose" / "Gone.otf");
    lib.access.backend->refuse(scripts);
    const auto before = lib.shapes();

    EXPECT_THROW(lib.migration().migrateBookmarksWithFolderAccess(nullptr), Bookmarker::AccessingFailure);
    EXPECT_EQ(lib.shapes(), before);
    EXPECT_TRUE(lib.fontIds().contains("gone"));
}

} // namespace
} // namespace glyphora
