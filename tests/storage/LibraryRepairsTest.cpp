// A library file that holds triggers, views or indexes the program did not
// make (another tool wrote them, or the file came from elsewhere): the store
// removes them when it opens the file, before anything it writes could run
// them, logs them and records them for the user; its own search triggers
// are made again as the schema has them; and what the schema holds may not
// call functions with side effects.

#include "LiveTestSupport.h"
#include "LogLines.h"
#include "OldLibrarySupport.h"
#include "ScratchStore.h"
#include "StoreTestSupport.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/LibraryRepairs.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

const std::string fontTags = LibrarySchema::shared().classNamed("ManagedFont").list("tags")->joinTable;

// The file's triggers, views and indexes by name, with their type.
std::map<std::string, std::string> schemaObjectsOf(const fs::path& file)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readOnly);
    std::map<std::string, std::string> objects;
    auto statement = raw.prepare("SELECT name, type FROM sqlite_schema WHERE type IN ('trigger', 'view', 'index')");
    while (statement.step())
        objects[std::get<std::string>(statement.column(0))] = std::get<std::string>(statement.column(1));
    return objects;
}

// A library with three user tags on fonts, as another program leaves it:
// a trigger that empties the tags' links and deletes two of them at the
// next new font, a view, an index and one of the store's own triggers
// rewritten to delete tags too.
struct PlantedLibrary {
    DatabaseConfiguration configuration = scratchConfiguration();
    std::map<std::string, std::size_t> linksBefore;

    PlantedLibrary()
    {
        {
            auto db = Database::open(configuration);
            TagRepo repo(db);
            const auto tags = repo.create({SanitizedTag("Favourites", true), SanitizedTag("Work/Client A", true)});
            db->write([&] {
                for (int i = 0; i < 6; ++i) {
                    ManagedFont font = makeFont("f" + std::to_string(i), "Planted" + std::to_string(i));
                    db->add(font);
                    for (const auto& tag : db->objects<ManagedTag>())
                        if (i % 2 == 0 || tag.name == "Favourites")
                            db->appendToList(ManagedFont::tags, font.key, tag.key);
                }
            });
            linksBefore = links(*db);
        }
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        raw.execute("CREATE TRIGGER planted_wipe AFTER INSERT ON font BEGIN DELETE FROM \"" + fontTags +
                    "\"; DELETE FROM tag WHERE name IN ('Work', 'Work/Client A'); END;"
                    "CREATE VIEW planted_view AS SELECT name FROM tag;"
                    "CREATE INDEX planted_index ON tag (isPinned, name);"
                    "DROP TRIGGER font_search_delete;"
                    "CREATE TRIGGER font_search_delete AFTER DELETE ON font BEGIN DELETE FROM tag; END;");
    }

    // Each tag's number of fonts.
    static std::map<std::string, std::size_t> links(Database& db)
    {
        std::map<std::string, std::size_t> counts;
        for (const auto& tag : db.objects<ManagedTag>())
            counts[tag.name] = db.backLinkKeys(ManagedTag::fonts, tag.key).size();
        return counts;
    }
};

// One new face of a new file, as an import stores it.
StorableFont importedFile(const std::string& path, const std::string& id, const std::string& postScriptName)
{
    auto bookmark = std::make_shared<ManagedBookmark>();
    bookmark->id = "bookmark:" + path;
    bookmark->path = path;
    bookmark->isImported = bookmark->isExplicit = true;
    StorableFontProps props;
    props.postScriptName = props.displayName = postScriptName;
    props.familyName = "Imported";
    StorableFont file;
    file.url = path;
    file.instances.emplace_back(id, bookmark, props, StorableFontRelations{"Imported"});
    return file;
}

} // namespace

TEST(LibraryRepairs, WhatTheProgramDidNotMakeIsRemovedAtOpeningAndAnImportLeavesTheTagsAsTheyWere)
{
    LibraryRepairs::take();
    PlantedLibrary library;
    LogLines log;
    auto db = Database::open(library.configuration);

    const auto objects = schemaObjectsOf(library.configuration.file);
    for (const char* name : {"planted_wipe", "planted_view", "planted_index"})
        EXPECT_FALSE(objects.count(name)) << name;
    // The store's own trigger is back as the schema makes it.
    EXPECT_EQ(objects.count("font_search_delete"), 1u);
    using Removed = LibraryRepairs::Removed;
    const fs::path file = db->file();
    std::vector<Removed> removed = LibraryRepairs::take();
    std::sort(removed.begin(), removed.end(), [](const Removed& a, const Removed& b) { return a.name < b.name; });
    EXPECT_EQ(removed, (std::vector<Removed>{{file, "trigger", "font_search_delete"},
                                             {file, "index", "planted_index"},
                                             {file, "view", "planted_view"},
                                             {file, "trigger", "planted_wipe"}}));
    EXPECT_EQ(log.linesStartingWith("Removed from the library what the program did not make").size(), 4u);
    // Told once.
    EXPECT_TRUE(LibraryRepairs::take().empty());

    FontImportRepo(db).store({importedFile("/fonts/New.otf", "new", "NewFace-Regular")}, {}, {}, {}, false, 19);
    EXPECT_EQ(PlantedLibrary::links(*db), library.linksBefore);
    // A deletion runs no trigger but the store's own.
    db->write([&] { db->remove<ManagedFont>(std::vector{db->objectForPrimaryKey<ManagedFont>("f1")->key}); });
    EXPECT_EQ(PlantedLibrary::links(*db).size(), library.linksBefore.size());
    // The search index followed both writes.
    const auto found = [&](const std::string& word) {
        Names ids;
        for (const auto& font : db->objects<ManagedFont>(
                 {StorePredicate::compare("name", StorePredicate::Operator::containsCaseInsensitive, word)}))
            ids.push_back(font.id);
        return ids;
    };
    EXPECT_EQ(found("newface"), Names{"new"});
    EXPECT_EQ(found("planted1"), Names{});
    EXPECT_EQ(found("planted2"), Names{"f2"});

    // The next opening finds nothing more to remove.
    db.reset();
    db = Database::open(library.configuration);
    EXPECT_TRUE(LibraryRepairs::take().empty());
}

// SQL functions and virtual tables cannot be used from what a library's
// schema holds: a trigger another program adds while the library is open
// cannot call the program's functions, and a connection says so.
TEST(LibraryRepairs, TheSchemaCannotCallFunctions)
{
    auto db = scratchDatabase();
    sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readWriteCreate);
    EXPECT_EQ(std::get<std::int64_t>(raw.queryValue("PRAGMA trusted_schema")), 0);
    raw.execute("CREATE TRIGGER planted_call AFTER INSERT ON tag BEGIN SELECT glyphora_list_changed(0, 0, 0); END");
    EXPECT_ANY_THROW(db->write([&] {
        ManagedTag tag("Late", true, {});
        db->add(tag);
    }));
    EXPECT_TRUE(db->objects<ManagedTag>().empty());
}

// A change written without the store (another program of the same
// version) leaves the search index's share of it queued in the file: the
// next opening puts it into the index.
TEST(LibraryRepairs, ChangesQueuedForTheSearchIndexByAnotherWriterAreIndexedAtOpening)
{
    const DatabaseConfiguration configuration = scratchConfiguration();
    Database::open(configuration).reset();
    {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        raw.execute("INSERT INTO font (id, name, \"name:folded\") VALUES ('raw', 'Quiet Serif', 'quiet serif')");
    }
    auto db = Database::open(configuration);
    const auto fonts =
        db->objects<ManagedFont>({StorePredicate::compare("name", StorePredicate::Operator::containsCaseInsensitive, "serif")});
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts.front().id, "raw");
    sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readOnly);
    EXPECT_EQ(std::get<std::int64_t>(raw.queryValue("SELECT count(*) FROM font_search_queue")), 0);
}

// A library of the previous version: the search triggers that version made
// are replaced without being called foreign, what no version made is
// removed and told, and the copy kept before the migration holds the file
// as it was. Of the copies that migrations leave beside the library, the
// newest three stay.
TEST(LibraryRepairs, AnOlderLibraryIsMigratedWithoutWhatNoVersionMadeAndKeepsThreeCopies)
{
    LibraryRepairs::take();
    const fs::path file = makeTempDir("older") / "library.sqlite";
    const std::string search = "\"font_search\"";
    const std::string names = "\"name:folded\", \"displayName:folded\", \"localizedDisplayName:folded\", "
                              "\"notes:folded\"";
    auto values = [&](const char* row) {
        return std::string(row) + ".\"_key\", " + row + ".\"name:folded\", " + row + ".\"displayName:folded\", " +
               row + ".\"localizedDisplayName:folded\", " + row + ".\"notes:folded\"";
    };
    // The search triggers as the previous version made them, writing the search table.
    const std::string previousTriggers =
        "DROP TRIGGER font_search_insert; DROP TRIGGER font_search_delete; DROP TRIGGER font_search_update; "
        "DROP TABLE font_search_queue; DROP TABLE library_values; "
        "CREATE TRIGGER font_search_insert AFTER INSERT ON font WHEN NOT EXISTS (SELECT 1 FROM font_search_pause "
        "WHERE new.\"_key\" > \"after\") BEGIN INSERT INTO " + search + "(rowid, " + names + ") VALUES (" +
        values("new") + "); END; "
        "CREATE VIEW planted_view AS SELECT name FROM tag;";
    makeOldLibrary(
        file, LibrarySchema::version - 1,
        [](Database& db) {
            ManagedFont font = makeFont("old", "Stored Antiqua");
            db.add(font);
        },
        previousTriggers);
    // Copies of earlier migrations, the oldest first, and a file that only
    // looks like one.
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> earlier;
    for (int n = 0; n < 4; ++n) {
        earlier.push_back(file.string() + ".before-migration-" + std::to_string(10 + n) + "-" + std::to_string(11 + n));
        writeFile(earlier.back(), "copy");
        fs::last_write_time(earlier.back(), now - std::chrono::hours(10 - n));
    }
    const fs::path notACopy = file.string() + ".before-migration-notes.txt";
    writeFile(notACopy, "mine");
    fs::last_write_time(notACopy, now - std::chrono::hours(20));

    LogLines log;
    auto db = Database::open(DatabaseConfiguration{file});
    EXPECT_EQ(userVersion(file), LibrarySchema::version);
    const std::vector<LibraryRepairs::Removed> told = LibraryRepairs::take();
    EXPECT_EQ(told, (std::vector<LibraryRepairs::Removed>{{db->file(), "view", "planted_view"}}));
    EXPECT_EQ(log.linesStartingWith("Replaced what an earlier version made in the library").size(), 1u);
    const auto objects = schemaObjectsOf(file);
    for (const char* trigger : {"font_search_insert", "font_search_delete", "font_search_update"})
        EXPECT_EQ(objects.count(trigger), 1u) << trigger;
    db->write([&] {
        ManagedFont font = makeFont("new", "Fresh Antiqua");
        db->add(font);
    });
    EXPECT_EQ(db->objects<ManagedFont>(
                    {StorePredicate::compare("name", StorePredicate::Operator::containsCaseInsensitive, "antiqua")})
                  .size(),
              2u);

    const fs::path copy = db->file().string() + ".before-migration-" + std::to_string(LibrarySchema::version - 1) +
                          "-" + std::to_string(LibrarySchema::version);
    EXPECT_TRUE(schemaObjectsOf(copy).count("planted_view"));
    EXPECT_EQ(userVersion(copy), LibrarySchema::version - 1);
    // The new copy and the two newest of the earlier ones stay.
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(earlier[0]));
    EXPECT_FALSE(fs::exists(earlier[1]));
    EXPECT_TRUE(fs::exists(earlier[2]));
    EXPECT_TRUE(fs::exists(earlier[3]));
    EXPECT_TRUE(fs::exists(notACopy));
    const auto removedLines = log.linesStartingWith("Removed older copies of the library");
    ASSERT_EQ(removedLines.size(), 1u);
    EXPECT_EQ(removedLines.front().items.at(1), copy.string());
}
