#include "LibraryFileSupport.h"
#include "LiveTestSupport.h"
#include "OldLibrarySupport.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/migrations/DatabaseMigrator.h"
#include "storage/LibrarySchema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

const fs::path scriptsDir = "/home/someone/scripts/";

// A library as an older version left it: a scripts folder, a linked folder
// and a font file, each with flags that no version wrote; a font whose values
// the steps reset; a pinned tag; a missing font with notes; each property
// that the version did not have yet taken out. Files of version 2 and below
// still hold bookmarks of schema 1's own class. `sql` runs on it after it is made.
fs::path makeLibraryAtVersion(std::int64_t version, const std::string& sql = "")
{
    fs::path file = makeTempDir("realm") / "library.sqlite";
    makeLibraryOfVersion(
        file, version,
        [](Database& db) {
            auto bookmark = [&](const std::string& id, const std::string& path) {
                ManagedBookmark b;
                b.id = id;
                b.path = path;
                b.isWritable = true;
                b.isContainer = true;
                b.migration = 7;
                db.add(b);
                return b;
            };
            bookmark("scripts", ManagedBookmark::pathOf(scriptsDir));
            auto linked = bookmark("linked", "/fonts/linked");
            auto fontFile = bookmark("file", "/fonts/linked/a.otf");
            bookmark("question", "?");
            ManagedTag folderTag("/fonts/linked", false, {});
            db.add(folderTag);
            ManagedDirectory directory(linked.key, folderTag.key, DirectoryOptions::defaultOptions);
            db.add(directory);

            ManagedFamily family;
            family.name = "Fam";
            family.isCustom = true;
            db.add(family);
            ManagedFont font = makeFont("f", "Fam-Regular");
            font.digest = 42;
            font.neutral = 5;
            font.notes = "font notes";
            font.family = family.key;
            font.bookmark = fontFile.key;
            db.add(font);

            ManagedTag pinned("Work", true, {});
            pinned.isPinned = true;
            db.add(pinned);
            ManagedMissing missing;
            missing.name = "m";
            missing.notes = "missing notes";
            db.add(missing);
        },
        (version <= 2 ? "CREATE TABLE class_Bookmark (_key INTEGER PRIMARY KEY, path TEXT);"
                        "INSERT INTO class_Bookmark (path) VALUES ('/old/a.otf'), ('/old/b.otf');"
                      : "") +
            sql);
    return file;
}

struct Migrated {
    std::unique_ptr<PersistentStore::Store> store;
    Database& db() { return *store->db(); }
    ManagedBookmark bookmark(const std::string& id) { return storedRecord<ManagedBookmark>(db(), id); }
    ManagedFont font() { return *db().objectForPrimaryKey<ManagedFont>(std::string("f")); }
};

Migrated openWithStore(const fs::path& file, std::optional<fs::path> scripts = scriptsDir)
{
    PersistentStore store(std::move(scripts), file);
    return {store.create()};
}

} // namespace

// Each version enters the chain of steps at its own point and runs every
// later step; what an earlier step would change stays as stored.
TEST(DatabaseMigrator, EachOlderVersionRunsTheStepsFromItsOwnOn)
{
    struct Case {
        std::int64_t version;
        bool deletesOldBookmarks, setsKinds, clearsNeutral, clearsFamilyName, unpins;
    };
    const Case cases[] = {
        {0, true, true, true, true, true},     {1, true, true, true, true, true},
        {2, false, true, true, true, true},    {3, false, false, true, true, true},
        {4, false, false, false, true, true},  {5, false, false, false, true, true},
        {6, false, false, false, false, true}, {7, false, false, false, false, true},
        {10, false, false, false, false, true},
        {11, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        fs::path file = makeLibraryAtVersion(c.version);
        LogLines log;
        {
            Migrated migrated = openWithStore(file);
            auto font = migrated.font();
            EXPECT_EQ(font.digest, c.setsKinds ? 0 : 42);
            EXPECT_EQ(font.neutral, c.clearsNeutral ? 0 : 5);
            EXPECT_EQ(font.familyName, c.clearsFamilyName ? "" : "Fam");
            EXPECT_EQ(migrated.db().objectForPrimaryKey<ManagedFamily>(std::string("Fam"))->isCustom, !c.setsKinds);
            EXPECT_EQ(migrated.db().first<ManagedTag>({StorePredicate::compare(
                                                          "name", StorePredicate::Operator::equal, "Work")})
                          ->isPinned,
                      !c.unpins);
            // Every version clears the notes and the bookmarks' migration level.
            EXPECT_EQ(font.notes, "");
            EXPECT_EQ(migrated.db().objectForPrimaryKey<ManagedMissing>(std::string("m"))->notes, "");
            auto file = migrated.bookmark("file");
            EXPECT_EQ(file.migration, 0);
            // A step that does not run leaves the flags as stored.
            EXPECT_EQ(file.isWritable, !c.setsKinds);
            EXPECT_EQ(file.isExplicit, c.setsKinds);
            EXPECT_TRUE(file.isContainer);
        }
        EXPECT_EQ(tablesOf(file).count("class_Bookmark") == 1, !c.deletesOldBookmarks && c.version <= 2);
        EXPECT_EQ(userVersion(file), LibrarySchema::version);
        auto done = log.linesStartingWith("Migrated realm " + std::to_string(c.version) + " => " +
                                             std::to_string(LibrarySchema::version));
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].level, LogLines::Level::info);
        EXPECT_EQ(done[0].items.size(), 1u);
    }
}

TEST(DatabaseMigrator, AVersion1FileLosesTheBookmarksOfItsOldClass)
{
    fs::path file = makeLibraryAtVersion(1);
    ASSERT_TRUE(tablesOf(file).count("class_Bookmark"));
    LogLines log;
    {
        Migrated migrated = openWithStore(file);
        EXPECT_EQ(migrated.db().count<ManagedBookmark>(), 4);
    }
    EXPECT_FALSE(tablesOf(file).count("class_Bookmark"));
}

// Version 2 kept no kind for a bookmark: the scripts folder, linked folders
// and font files are told apart by their paths.
TEST(DatabaseMigrator, Version2BookmarksTakeTheKindTheirPathsShow)
{
    using Type = StorableBookmarkType;
    using Scope = BookmarkScope;
    struct Case {
        const char* name;
        std::optional<fs::path> scripts;
        std::vector<std::tuple<std::string, Type, Scope>> expected;
    };
    const Case cases[] = {
        {"with a scripts folder",
         scriptsDir,
         {{"scripts", Type::scriptingDirectory, Scope::secureWritable},
          {"linked", Type::importedDirectory, Scope::secureReadable},
          {"file", Type::explicitlyImportedFile, Scope::secureReadable},
          {"question", Type::explicitlyImportedFile, Scope::secureReadable}}},
        // Without one, only a bookmark whose path is "?" counts as the scripts folder.
        {"without a scripts folder",
         std::nullopt,
         {{"scripts", Type::explicitlyImportedFile, Scope::secureReadable},
          {"linked", Type::importedDirectory, Scope::secureReadable},
          {"question", Type::scriptingDirectory, Scope::secureWritable}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Version 2 had none of the flags: the store adds them before the migrator sets them.
        fs::path file = makeLibraryAtVersion(2);
        ASSERT_FALSE(tablesOf(file, "bookmark").count("isExplicit"));
        LogLines log;
        Migrated migrated = openWithStore(file, c.scripts);
        for (const auto& [id, type, scope] : c.expected) {
            SCOPED_TRACE(id);
            auto bookmark = migrated.bookmark(id);
            EXPECT_EQ(bookmark.storableType(), type);
            EXPECT_EQ(bookmark.scope(), scope);
            EXPECT_TRUE(bookmark.isExplicit);
        }
        EXPECT_EQ(migrated.font().digest, 0);
    }
}

TEST(DatabaseMigrator, ACurrentLibraryIsNotMigrated)
{
    fs::path file = makeLibraryAtVersion(LibrarySchema::version);
    LogLines log;
    Migrated migrated = openWithStore(file);
    EXPECT_EQ(migrated.font().notes, "font notes");
    EXPECT_EQ(migrated.bookmark("file").migration, 7);
    EXPECT_TRUE(log.linesStartingWith("Migrated realm " + std::to_string(LibrarySchema::version) + " => " +
                                     std::to_string(LibrarySchema::version))
                    .empty());
}

// A version above the current one never reaches the migrator (the store
// refuses the file); called directly, it runs no step and only logs.
TEST(DatabaseMigrator, AHigherVersionRunsNoStep)
{
    fs::path file = makeLibraryAtVersion(LibrarySchema::version - 1);
    DatabaseConfiguration configuration;
    configuration.file = file;
    LogLines log;
    configuration.migration = [](SchemaMigration& migration, std::int64_t) {
        DatabaseMigrator(scriptsDir).migrate(migration, std::uint64_t{1} << 40);
    };
    auto db = Database::open(configuration);
    EXPECT_EQ(db->objectForPrimaryKey<ManagedFont>(std::string("f"))->notes, "font notes");
    EXPECT_EQ(log.linesStartingWith("Migrated realm 1099511627776 => " + std::to_string(LibrarySchema::version)).size(), 1u);
}

// A file whose version mark is older than what it holds (a newer library
// marked older) would lose the values the migration overwrites: it is refused
// before anything is written, and left byte for byte as it was.
TEST(DatabaseMigrator, ALibraryHoldingWhatItsVersionLackedIsRefusedAndLeftAsItWas)
{
    struct Case {
        const char* name;
        std::int64_t shapedLike;
        std::int64_t marked;
        const char* logged; // one property its mark says it cannot have
    };
    const Case cases[] = {
        {"current tables marked 1", LibrarySchema::version, 1, "ManagedFamily.isCustom"},
        {"current tables marked 11", LibrarySchema::version, 11, "ManagedFont.notes"},
        {"version 11's tables marked 2", 11, 2, "ManagedTag.isPinned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = makeLibraryAtVersion(c.shapedLike);
        glyphora::testing::setPragma(file, "user_version = " + std::to_string(c.marked));
        const std::string before = readFile(file);
        LogLines log;
        try {
            openWithStore(file);
            ADD_FAILURE() << "opened";
        } catch (const Error<PersistentStore::StoreError>& error) {
            EXPECT_EQ(error.code, PersistentStore::StoreError::couldNotInitialise);
            EXPECT_EQ(error.message(), "The library file says it was made by an older version of Glyphora, but it "
                                       "holds data of a newer one. It was left as it is: updating it would "
                                       "overwrite that data.");
        }
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(userVersion(file), c.marked);
        const auto refusal = log.linesStartingWith("The library does not have the shape of its schema version");
        ASSERT_EQ(refusal.size(), 1u);
        EXPECT_THAT(refusal[0].items.back(), ::testing::HasSubstr(c.logged));
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_THAT(entry.path().filename().string(), ::testing::Not(::testing::HasSubstr("before-migration")));
    }
}

// Before a migration changes a real older library, a copy of it as it stands
// (what its log holds included) is kept beside it; the migration then keeps
// the user's families, tags and fonts.
TEST(DatabaseMigrator, AnOlderLibraryIsCopiedAsideBeforeItIsMigrated)
{
    const fs::path file = makeLibraryAtVersion(11);
    const fs::path copy = file.string() + ".before-migration-11-" + std::to_string(LibrarySchema::version);
    {
        // A last change that is only in the log, not yet in the file.
        sqlite::Connection writer(file, sqlite::Connection::Mode::readWriteCreate);
        writer.execute("PRAGMA wal_autocheckpoint = 0");
        ASSERT_EQ(std::get<std::string>(writer.queryValue("PRAGMA journal_mode")), "wal");
        writer.execute("CREATE TABLE logged (x); INSERT INTO logged VALUES (1)");
        ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);

        LogLines log;
        Migrated migrated = openWithStore(file);
        EXPECT_EQ(log.linesStartingWith("Kept a copy of the library before its migration").size(), 1u);
        auto family = migrated.db().objectForPrimaryKey<ManagedFamily>(std::string("Fam"));
        ASSERT_TRUE(family.has_value());
        EXPECT_TRUE(family->isCustom);
        EXPECT_EQ(migrated.font().familyName, "Fam");
        EXPECT_EQ(migrated.font().digest, 42);
        EXPECT_TRUE(migrated.db()
                        .first<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal, "Work")})
                        ->isPinned);
    }
    EXPECT_EQ(userVersion(file), LibrarySchema::version);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(userVersion(copy), 11);
    EXPECT_TRUE(tablesOf(copy).count("logged"));
    EXPECT_FALSE(tablesOf(copy, "font").count("notes"));
    EXPECT_TRUE(tablesOf(file, "font").count("notes"));
}
