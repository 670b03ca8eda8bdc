#include "LibraryFileSupport.h"
#include "StoreTestSupport.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/SchemaMigration.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <regex>

#include <sys/stat.h>

using namespace glyphora;
using glyphora::testing::failsWith;
using glyphora::testing::makeLibrary;
using glyphora::testing::makeTempDir;
using glyphora::testing::pragma;
using glyphora::testing::readFile;
using glyphora::testing::setPragma;
using glyphora::testing::writeFile;
using StoreError = PersistentStore::StoreError;
using LogLevel = PersistentStore::LogLevel;
namespace fs = std::filesystem;

namespace {

using Captured = glyphora::testing::LogLines::Level;

// A store over a fresh file, with the log collected.
struct StoreFixture {
    glyphora::testing::LogLines log;
    fs::path file = makeTempDir("persistent") / "library.sqlite";
    PersistentStore store{std::nullopt, file};
};

} // namespace

TEST(PersistentStore, CreatesANewLibraryAtTheCurrentSchemaVersion)
{
    StoreFixture fixture;
    ASSERT_FALSE(fs::exists(fixture.file));
    {
        auto opened = fixture.store.create();
        ASSERT_TRUE(opened && opened->db());
        EXPECT_EQ(opened->db()->count<ManagedFont>(), 0);
        EXPECT_EQ(Database::open(), opened->db()); // the default configuration, on this thread
        EXPECT_EQ(std::get<std::string>(sqlite::Connection(fixture.file, sqlite::Connection::Mode::readWriteCreate)
                                            .queryValue("PRAGMA journal_mode")),
                  "wal");
        ManagedTag tag("kept", true, {});
        opened->db()->write([&] { opened->db()->add(tag); });
    }
    EXPECT_EQ(pragma(fixture.file, "user_version"), LibrarySchema::version);
    EXPECT_EQ(pragma(fixture.file, "application_id"), LibrarySchema::applicationId);
    auto reopened = fixture.store.create();
    EXPECT_EQ(reopened->db()->count<ManagedTag>(), 1);
    // Nothing to tell a user or a developer; SQLite's notes on statements it
    // made again after the new schema are for debugging only.
    for (const auto& line : fixture.log.lines())
        EXPECT_GE(line.level, Captured::debug) << (line.items.empty() ? "" : line.items.front());
}

TEST(PersistentStore, TheStoreHandsOutRepositoriesOverItsOwnInstance)
{
    StoreFixture fixture;
    auto opened = fixture.store.create();
    auto repo = opened->fontRepo();
    ASSERT_TRUE(repo);
    EXPECT_EQ(repo->db(), opened->db());
    EXPECT_NE(opened->fontRepo(), repo); // a new repository each time
    EXPECT_EQ(opened->tagRepo()->db(), opened->db());
    EXPECT_EQ(opened->dirRepo()->db(), opened->db());
    ManagedFont font;
    font.id = "f";
    opened->db()->write([&] { opened->db()->add(font); });
    EXPECT_EQ(repo->font("f")->key, font.key);
}

TEST(PersistentStore, MakesItsConfigurationTheDefault)
{
    StoreFixture fixture;
    EXPECT_EQ(DatabaseConfiguration::defaultConfiguration().file, fixture.file);
    EXPECT_EQ(fixture.store.config().file, fixture.file);
    EXPECT_EQ(Database::open()->file(), fixture.file);
}

TEST(PersistentStore, CreateIfNeededOpensNothingWhenTheFileExists)
{
    StoreFixture fixture;
    fixture.store.createIfNeeded();
    EXPECT_EQ(pragma(fixture.file, "user_version"), LibrarySchema::version);
    EXPECT_FALSE(fs::exists(fixture.file.string() + "-wal")); // released at once

    StoreFixture occupied;
    const std::string bytes = "not a library, and not to be opened";
    writeFile(occupied.file, bytes);
    EXPECT_NO_THROW(occupied.store.createIfNeeded());
    EXPECT_EQ(readFile(occupied.file), bytes);
}

// A file that cannot be opened as this library fails with the error of its kind,
// whose message tells the cause, and stays exactly as it was. (Damaged
// libraries: LibraryFileTest.)
TEST(PersistentStore, RefusesFilesItCannotUseAndLeavesThemUntouched)
{
    const std::string notALibrary = "The library file belongs to another program.";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        StoreError expected;
        const char* logged;
        std::string message; // for couldNotInitialise
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& file) {
             std::string text;
             for (int i = 0; i < 200; ++i)
                 text += "This is a text file, not a database. ";
             writeFile(file, text);
         },
         StoreError::couldNotInitialise, "Could not load realm", "The library file is damaged."},
        {"a newer schema version",
         [](const fs::path& file) {
             makeLibrary(file);
             setPragma(file, "user_version = " + std::to_string(LibrarySchema::version + 1));
         },
         StoreError::unsupportedVersion, "Could not load newer realm schema version", ""},
        {"a newer file format",
         [](const fs::path& file) {
             makeLibrary(file);
             // The write and read versions of the format, bytes 18 and 19 of the header.
             std::string bytes = readFile(file);
             bytes[18] = bytes[19] = 3;
             writeFile(file, bytes);
         },
         StoreError::unsupportedVersion, "Could not load realm version", ""},
        {"another program's database",
         [](const fs::path& file) {
             sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
             raw.execute("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')");
         },
         StoreError::couldNotInitialise, "Could not load realm", notALibrary},
        {"another program's database in WAL mode",
         [](const fs::path& file) {
             sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
             raw.execute("PRAGMA journal_mode = WAL; CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')");
         },
         StoreError::couldNotInitialise, "Could not load realm", notALibrary},
        {"another program's marked database",
         [](const fs::path& file) {
             sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
             raw.execute("PRAGMA application_id = 1234; PRAGMA user_version = 3; CREATE TABLE t (a)");
         },
         StoreError::couldNotInitialise, "Could not load realm", notALibrary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFixture fixture;
        c.make(fixture.file);
        ASSERT_FALSE(fs::exists(fixture.file.string() + "-wal"));
        const std::string before = readFile(fixture.file);

        try {
            fixture.store.create();
            ADD_FAILURE() << "opened";
        } catch (const Error<StoreError>& error) {
            EXPECT_EQ(error.code, c.expected) << error.message();
            if (c.expected == StoreError::couldNotInitialise) {
                EXPECT_EQ(error.message(), c.message);
            }
        }
        EXPECT_EQ(readFile(fixture.file), before);
        EXPECT_FALSE(fs::exists(fixture.file.string() + "-wal"));
        EXPECT_FALSE(fs::exists(fixture.file.string() + "-shm"));
        EXPECT_NO_THROW(fixture.store.createIfNeeded()); // the file exists: nothing is opened
        // The message, then the error's code when it is a store error, then the error.
        auto logged = fixture.log.linesStartingWith(c.logged);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].level,
                  c.expected == StoreError::unsupportedVersion ? Captured::warning : Captured::error);
        ASSERT_EQ(logged[0].items.size(), c.expected == StoreError::unsupportedVersion ? 2u : 3u);
        EXPECT_FALSE(logged[0].items.back().empty());
    }
}

// What is not a regular file, where the library or a file SQLite keeps beside
// it should be, is refused before anything opens it: opening a named pipe
// waits for a writer that never comes. What was there is left as it was.
TEST(PersistentStore, RefusesWhatIsNotARegularFileWithoutOpeningIt)
{
    const std::string notAFile = "The library is not a file: a folder, a pipe or a device is in its place.";
    const auto fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    struct Case {
        const char* what;
        const char* companion; // where the thing is put: the library itself or a file beside it
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"named pipe", "", fifo},
        {"folder", "", [](const fs::path& path) { fs::create_directory(path); }},
        {"link to a named pipe", "",
         [&](const fs::path& path) {
             fifo(path.string() + ".elsewhere");
             fs::create_symlink(path.string() + ".elsewhere", path);
         }},
        {"device", "", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
        {"named pipe as the log", "-wal", fifo},
        {"named pipe as the shared memory", "-shm", fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFixture fixture;
        const fs::path placed = fixture.file.string() + c.companion;
        c.make(placed);
        const auto kind = fs::symlink_status(placed).type();
        try {
            fixture.store.create();
            ADD_FAILURE() << "opened";
        } catch (const Error<StoreError>& error) {
            EXPECT_EQ(error.code, StoreError::couldNotInitialise);
            EXPECT_EQ(error.message(), notAFile);
        }
        EXPECT_EQ(fixture.log.linesStartingWith("The library is not a regular file").size(), 1u);
        EXPECT_EQ(fs::symlink_status(placed).type(), kind);
        if (*c.companion) {
            EXPECT_FALSE(fs::exists(fixture.file));
        }
    }
    // A link to a regular library is a library.
    StoreFixture fixture;
    makeLibrary(fixture.file.string() + ".real");
    fs::create_symlink(fixture.file.string() + ".real", fixture.file);
    EXPECT_NO_THROW(fixture.store.create());
}

TEST(PersistentStore, ListsTheFileAndItsCompanions)
{
    StoreFixture fixture;
    EXPECT_EQ(fixture.store.fileListing(), " ?, -wal ?, -shm ?");
    fixture.store.createIfNeeded();
    EXPECT_TRUE(std::regex_match(fixture.store.fileListing(), std::regex(" RW- [0-7]+, -wal \\?, -shm \\?")))
        << fixture.store.fileListing();
    auto opened = fixture.store.create();
    EXPECT_TRUE(std::regex_match(fixture.store.fileListing(),
                                 std::regex(" RW- [0-7]+, -wal RW- [0-7]+, -shm RW- [0-7]+")))
        << fixture.store.fileListing();
}

TEST(PersistentStore, SQLiteMessagesReachTheLogAtTheirLevel)
{
    struct Case {
        int code;
        LogLevel level;
    };
    const Case cases[] = {
        {SQLITE_NOTICE, LogLevel::info},          {SQLITE_NOTICE_RECOVER_WAL, LogLevel::info},
        {SQLITE_WARNING, LogLevel::warning},      {SQLITE_WARNING_AUTOINDEX, LogLevel::warning},
        {SQLITE_ERROR, LogLevel::error},          {SQLITE_CORRUPT, LogLevel::error},
        {SQLITE_IOERR_SHORT_READ, LogLevel::error}, {SQLITE_INTERRUPT, LogLevel::debug}, {SQLITE_SCHEMA, LogLevel::debug},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PersistentStore::logLevel(c.code), c.level) << c.code;

    StoreFixture fixture;
    sqlite::Connection raw(makeTempDir("log") / "scratch.sqlite", sqlite::Connection::Mode::readWriteCreate);
    try {
        raw.prepare("SELECT * FROM nowhere");
        ADD_FAILURE() << "prepared";
    } catch (const Error<Database::DatabaseError>& error) {
        EXPECT_EQ(error.code, Database::DatabaseError::sqliteFailure);
        EXPECT_EQ(error.message(), "The library could not be read or changed.");
    }
    // SQLite's own line, one item after its code, and the store's line: the
    // code and SQLite's message, then the statement that the error leaves out.
    auto lines = fixture.log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Captured::error);
    ASSERT_EQ(lines[0].items.size(), 1u);
    EXPECT_THAT(lines[0].items[0], ::testing::StartsWith("(1) no such table: nowhere"));
    EXPECT_EQ(lines[1].level, Captured::error);
    EXPECT_EQ(lines[1].items, (std::vector<std::string>{"The library store failed", "(1) no such table: nowhere",
                                                        "SELECT * FROM nowhere"}));
    // SQLite's notices and warnings reach their own channels.
    sqlite3_log(SQLITE_NOTICE, "a notice %d", 1);
    sqlite3_log(SQLITE_WARNING, "a warning");
    lines = fixture.log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].level, Captured::info);
    EXPECT_EQ(lines[lines.size() - 2].items, std::vector<std::string>{"(27) a notice 1"});
    EXPECT_EQ(lines.back().level, Captured::warning);
    EXPECT_EQ(lines.back().items, std::vector<std::string>{"(28) a warning"});
}

// --- Opening files of older versions and files that lack parts of the schema

TEST(DatabaseOpen, AnOlderLibraryIsMigratedOnceInsideTheOpening)
{
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    makeLibrary(configuration.file);
    setPragma(configuration.file, "user_version = 11");

    std::vector<std::int64_t> migratedFrom;
    configuration.migration = [&](SchemaMigration& migration, std::int64_t oldVersion) {
        Database& db = migration.database();
        migratedFrom.push_back(oldVersion);
        EXPECT_TRUE(db.isInWriteTransaction());
        ManagedTag tag("made by the migration", true, {});
        db.add(tag);
    };
    {
        auto db = Database::open(configuration);
        EXPECT_EQ(db->count<ManagedTag>(), 1);
        EXPECT_EQ(db->count<ManagedFont>(), 300);
    }
    EXPECT_EQ(migratedFrom, std::vector<std::int64_t>{11});
    EXPECT_EQ(pragma(configuration.file, "user_version"), LibrarySchema::version);
    Database::open(configuration);
    EXPECT_EQ(migratedFrom.size(), 1u);
}

TEST(DatabaseOpen, AFailedMigrationLeavesTheFileAtItsVersion)
{
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    makeLibrary(configuration.file);
    setPragma(configuration.file, "user_version = 7");
    configuration.migration = [](SchemaMigration& migration, std::int64_t) {
        ManagedTag tag("lost", true, {});
        migration.database().add(tag);
        throw std::runtime_error("migration failed");
    };
    EXPECT_THROW(Database::open(configuration), std::runtime_error);
    EXPECT_EQ(pragma(configuration.file, "user_version"), 7);
    configuration.migration = nullptr;
    auto db = Database::open(configuration);
    EXPECT_EQ(db->count<ManagedTag>(), 0);
}

TEST(DatabaseOpen, MissingTablesColumnsAndIndexesAreAddedBack)
{
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    {
        auto db = Database::open(configuration);
        ManagedMissing missing;
        missing.name = "kept";
        missing.notes = "dropped with its column";
        db->write([&] { db->add(missing); });
    }
    {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        raw.execute("DROP TABLE font_varaxis; DROP INDEX tag_name; ALTER TABLE missing DROP COLUMN notes");
    }
    auto db = Database::open(configuration);
    auto missing = db->objectForPrimaryKey<ManagedMissing>(std::string("kept"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->notes, "");
    ManagedFont font;
    font.id = "f";
    ManagedVarAxis axis{0, 1, "a"};
    db->write([&] {
        db->add(font);
        db->add(axis);
        db->appendToList(ManagedFont::variationAxes, font.key, axis.key);
    });
    EXPECT_EQ(db->listKeys(ManagedFont::variationAxes, font.key), std::vector<ObjectKey>{axis.key});
    sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
    EXPECT_EQ(std::get<std::int64_t>(raw.queryValue("SELECT count(*) FROM sqlite_schema WHERE name = 'tag_name'")), 1);
}
