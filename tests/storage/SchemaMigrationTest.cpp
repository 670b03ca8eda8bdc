#include "LiveTestSupport.h"
#include "OldLibrarySupport.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/SchemaMigration.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace glyphora;
using namespace glyphora::testing;
using DbError = Database::DatabaseError;
namespace fs = std::filesystem;

namespace {

using Object = SchemaMigration::Object;

std::string textOf(const std::optional<StoredValue>& value)
{
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : "<none>";
}

// A version-9 file: its fonts have an obsolete indexed column "style" and no
// "digest2", its missing fonts no "notes"; it still has the table of a class
// that the schema dropped.
fs::path makeVersion9Library()
{
    fs::path file = makeTempDir("migration") / "library.sqlite";
    makeOldLibrary(
        file, 9,
        [](Database& db) {
            for (const char* id : {"a", "b"}) {
                ManagedFont font = makeFont(id, std::string("PS-") + id);
                font.notes = std::string("note of ") + id;
                db.add(font);
            }
            ManagedMissing missing;
            missing.name = "gone";
            db.add(missing);
        },
        "ALTER TABLE font DROP COLUMN digest2;"
        "ALTER TABLE font ADD COLUMN style TEXT;"
        "UPDATE font SET style = 'bold-' || id;"
        "CREATE INDEX font_style ON font (style);"
        "ALTER TABLE missing DROP COLUMN notes;"
        "CREATE TABLE class_Archive (_key INTEGER PRIMARY KEY, label TEXT);"
        "INSERT INTO class_Archive (label) VALUES ('first'), ('second');");
    return file;
}

} // namespace

TEST(SchemaMigration, TheMigrationReadsOldValuesAndWritesNewOnesByName)
{
    fs::path file = makeVersion9Library();
    DatabaseConfiguration configuration;
    configuration.file = file;
    std::vector<std::string> seen;
    configuration.migration = [&](SchemaMigration& migration, std::int64_t oldVersion) {
        EXPECT_EQ(oldVersion, 9);
        EXPECT_EQ(migration.oldSchemaVersion(), 9);
        migration.enumerateObjects("ManagedFont", [&](const Object* oldFont, Object* newFont) {
            ASSERT_TRUE(oldFont && newFont);
            // The obsolete column is still there to read; the new one is not old.
            EXPECT_FALSE(oldFont->value("digest2"));
            EXPECT_TRUE(newFont->value("digest2"));
            EXPECT_FALSE(newFont->value("style"));
            newFont->setValue("notes", textOf(oldFont->value("style")));
            // The old object keeps what the file held, whatever is written since.
            seen.push_back(textOf(oldFont->value("notes")) + "|" + textOf(newFont->value("notes")));
        });
        migration.enumerateObjects("ManagedFont", [&](const Object* oldFont, Object*) {
            seen.push_back(textOf(oldFont->value("notes")));
        });
        migration.enumerateObjects("ManagedMissing", [&](const Object* oldObject, Object* newObject) {
            EXPECT_FALSE(oldObject->value("notes"));
            EXPECT_EQ(textOf(newObject->value("notes")), "");
            newObject->setValue("notes", std::string("kept"));
        });
        int tags = 0;
        migration.enumerateObjects("ManagedTag", [&](const Object*, Object*) { ++tags; });
        EXPECT_EQ(tags, 0);
    };
    auto db = Database::open(configuration);

    EXPECT_EQ(seen, (std::vector<std::string>{"note of a|bold-a", "note of b|bold-b", "note of a", "note of b"}));
    auto a = db->objectForPrimaryKey<ManagedFont>(std::string("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->notes, "bold-a");
    EXPECT_EQ(a->digest2, std::nullopt);
    EXPECT_EQ(db->objectForPrimaryKey<ManagedMissing>(std::string("gone"))->notes, "kept");
    EXPECT_EQ(userVersion(file), LibrarySchema::version);
    db.reset();
    // The obsolete column went with its index; the class that the migration
    // did not delete stays.
    EXPECT_FALSE(tablesOf(file, "font").count("style"));
    EXPECT_TRUE(tablesOf(file, "font").count("digest2"));
    EXPECT_TRUE(tablesOf(file).count("class_Archive"));
}

TEST(SchemaMigration, AClassTheSchemaDroppedHasOnlyOldObjectsAndGoesWithItsTable)
{
    fs::path file = makeVersion9Library();
    DatabaseConfiguration configuration;
    configuration.file = file;
    std::vector<std::string> labels;
    configuration.migration = [&](SchemaMigration& migration, std::int64_t) {
        migration.enumerateObjects("Archive", [&](const Object* oldObject, Object* newObject) {
            EXPECT_EQ(newObject, nullptr);
            labels.push_back(textOf(oldObject->value("label")));
        });
        EXPECT_TRUE(migration.deleteData("Archive"));
        EXPECT_FALSE(migration.deleteData("Archive"));
        EXPECT_FALSE(migration.deleteData("Unknown"));
        EXPECT_TRUE(migration.deleteData("ManagedMissing"));
        int calls = 0;
        migration.enumerateObjects("Archive", [&](const Object*, Object*) { ++calls; });
        migration.enumerateObjects("Unknown", [&](const Object*, Object*) { ++calls; });
        EXPECT_EQ(calls, 0);
    };
    auto db = Database::open(configuration);
    EXPECT_EQ(labels, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(db->count<ManagedMissing>(), 0);
    EXPECT_EQ(db->count<ManagedFont>(), 2);
    db.reset();
    EXPECT_FALSE(tablesOf(file).count("class_Archive"));
}

TEST(SchemaMigration, WritesAreCheckedAgainstTheSchema)
{
    fs::path file = makeVersion9Library();
    DatabaseConfiguration configuration;
    configuration.file = file;
    configuration.migration = [&](SchemaMigration& migration, std::int64_t) {
        migration.enumerateObjects("ManagedFont", [&](const Object* oldFont, Object* newFont) {
            EXPECT_TRUE(failsWith(DbError::invalidQuery, [&] { newFont->setValue("style", std::string("x")); }));
            EXPECT_TRUE(failsWith(DbError::invalidQuery, [&] { newFont->setValue("no such", std::int64_t{1}); }));
            EXPECT_TRUE(failsWith(DbError::invalidQuery,
                                  [&] { const_cast<Object*>(oldFont)->setValue("notes", std::string("x")); }));
        });
        EXPECT_FALSE(migration.newObject("ManagedFont", 999));
        EXPECT_FALSE(migration.newObject("Archive", 1));
        auto first = migration.newObject("ManagedFont", 1);
        ASSERT_TRUE(first);
        EXPECT_EQ(textOf(first->value("id")), "a");
    };
    auto db = Database::open(configuration);
    EXPECT_EQ(db->count<ManagedFont>(), 2);
}

// Whatever fails while an older file is brought up to date, the file is left
// byte for byte as it was, at its version, in either journal mode.
TEST(SchemaMigration, AFailedMigrationLeavesTheFileByteForByte)
{
    struct Case {
        const char* name;
        const char* journalMode;
        const char* extraSQL;
        bool migrationThrows;
    };
    const Case cases[] = {
        {"the migration throws, WAL file", "wal", "", true},
        {"the migration throws, rollback-journal file", "delete", "", true},
        // A column of the old version computed from another: SQLite cannot drop that one first.
        {"an obsolete column cannot be dropped", "delete",
         "ALTER TABLE tag ADD COLUMN owner INTEGER; ALTER TABLE tag ADD COLUMN mark INTEGER GENERATED ALWAYS AS (owner) VIRTUAL;",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = makeVersion9Library();
        {
            sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
            raw.execute(c.extraSQL);
            raw.queryValue(std::string("PRAGMA journal_mode = ") + c.journalMode);
        }
        const std::string before = readFile(file);
        DatabaseConfiguration configuration;
        configuration.file = file;
        configuration.migration = [&](SchemaMigration& migration, std::int64_t) {
            migration.enumerateObjects("ManagedFont", [](const Object*, Object* newFont) {
                newFont->setValue("notes", std::string(5000, 'x'));
            });
            ManagedTag tag("lost", true, {});
            migration.database().add(tag);
            migration.deleteData("Archive");
            if (c.migrationThrows)
                throw std::runtime_error("migration failed");
        };
        if (c.migrationThrows) {
            EXPECT_THROW(Database::open(configuration), std::runtime_error);
        } else {
            try {
                Database::open(configuration);
                ADD_FAILURE() << "opened";
            } catch (const Error<DbError>& error) {
                EXPECT_EQ(error.code, DbError::openFailed);
                EXPECT_NE(error.message().find("tag.owner"), std::string::npos) << error.message();
            }
        }
        EXPECT_TRUE(readFile(file) == before);
        EXPECT_FALSE(fs::exists(file.string() + "-journal"));
        EXPECT_EQ(userVersion(file), 9);
        EXPECT_TRUE(tablesOf(file).count("class_Archive"));
    }
}
