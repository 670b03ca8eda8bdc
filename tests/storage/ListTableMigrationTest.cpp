// Libraries of schema version 14 kept each list element as a row with a key
// of its own, found through an index of owners; the current version keeps
// the elements clustered by owner and position. Opening an older library
// moves its elements over, in their list order.

#include "OldLibrarySupport.h"
#include "StoreTestSupport.h"

#include "foundation/StorePredicate.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace glyphora {

namespace {

using Keys = std::vector<ObjectKey>;

// The SQL that gives every join table of a library the shape version 14
// made, with the elements it holds: a key per row, the position beside it,
// an index of owners and one of targets.
std::string version14JoinTables()
{
    std::string sql;
    for (const ListSchema* list : LibrarySchema::shared().lists()) {
        const std::string table = sqlName(list->joinTable), kept = sqlName(list->joinTable + "_kept");
        const std::string owner = sqlName(list->ownerColumn), target = sqlName(list->targetColumn);
        auto reference = [&](const std::string& className) {
            return " INTEGER NOT NULL REFERENCES " +
                   sqlName(LibrarySchema::shared().classNamed(className).table) + "(\"_key\") ON DELETE CASCADE";
        };
        sql += "CREATE TEMP TABLE " + kept + " AS SELECT * FROM " + table + ";";
        sql += "DROP TABLE " + table + ";";
        sql += "CREATE TABLE " + table + " (\"_key\" INTEGER PRIMARY KEY, " + owner + reference(list->ownerClass) +
               ", " + target + reference(list->targetClass) + ", \"position\" INTEGER NOT NULL) STRICT;";
        sql += "INSERT INTO " + table + " (" + owner + ", " + target + ", \"position\") SELECT " + owner + ", " +
               target + ", \"position\" FROM " + kept + " ORDER BY " + owner + ", \"position\";";
        sql += "DROP TABLE " + kept + ";";
        sql += "CREATE INDEX " + sqlName(list->joinTable + "_owner") + " ON " + table + " (" + owner +
               ", \"position\");";
        sql += "CREATE INDEX " + sqlName(list->joinTable + "_target") + " ON " + table + " (" + target + ", " +
               owner + ");";
    }
    return sql;
}

std::string schemaText(sqlite::Connection& raw, const std::string& sql)
{
    auto value = raw.queryValue(sql);
    auto* found = std::get_if<std::string>(&value);
    return found ? *found : std::string();
}

std::int64_t schemaNumber(sqlite::Connection& raw, const std::string& sql)
{
    auto value = raw.queryValue(sql);
    auto* found = std::get_if<std::int64_t>(&value);
    return found ? *found : -1;
}

} // namespace

TEST(ListTableMigration, AVersion14LibraryKeepsEveryListInItsOrder)
{
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    ObjectKey f = 0, g = 0, a = 0, b = 0, c = 0, de = 0, cy = 0, liga = 0;
    glyphora::testing::makeOldLibrary(
        configuration.file, 14,
        [&](Database& db) {
            ManagedTag ta("a", true, {}), tb("b", true, {}), tc("c", true, {});
            ManagedLanguage german, welsh;
            german.name = "de";
            welsh.name = "cy";
            ManagedFeature ligatures;
            ligatures.name = "liga";
            ManagedFont ff, fg;
            ff.id = "f";
            fg.id = "g";
            for (ManagedTag* tag : {&ta, &tb, &tc})
                db.add(*tag);
            db.add(german);
            db.add(welsh);
            db.add(ligatures);
            db.add(ff);
            db.add(fg);
            db.appendToList(ManagedFont::tags, ff.key, Keys{ta.key, tb.key});
            db.appendToList(ManagedFont::languages, ff.key, Keys{german.key, welsh.key});
            db.appendToList(ManagedFont::languages, fg.key, Keys{welsh.key});
            db.appendToList(ManagedFont::features, fg.key, Keys{ligatures.key});
            f = ff.key, g = fg.key, a = ta.key, b = tb.key, c = tc.key;
            de = german.key, cy = welsh.key, liga = ligatures.key;
        },
        version14JoinTables());
    {
        // What version 14 allowed besides: two elements at one position (the
        // row key decides), gaps, and elements of objects that are gone.
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        const std::vector<std::vector<StoredValue>> rows = {
            {std::int64_t{100}, f, c, std::int64_t{1}}, // after b, which has the same position and a lower key
            {std::int64_t{101}, f, a, std::int64_t{7}},
            {std::int64_t{102}, std::int64_t{9999}, a, std::int64_t{0}}, // no such font
            {std::int64_t{103}, f, std::int64_t{8888}, std::int64_t{3}}, // no such tag
        };
        for (const auto& row : rows) {
            auto insert = raw.prepare("INSERT INTO font_tag (\"_key\", font, tag, \"position\") VALUES (?, ?, ?, ?)");
            insert.bind(row);
            insert.run();
        }
        ASSERT_EQ(schemaNumber(raw, "PRAGMA user_version"), 14);
    }

    auto db = Database::open(configuration);
    EXPECT_EQ(glyphora::testing::userVersion(configuration.file), LibrarySchema::version);
    EXPECT_EQ(db->listKeys(ManagedFont::tags, f), (Keys{a, b, c, a}));
    EXPECT_EQ(db->listKeys(ManagedFont::languages, f), (Keys{de, cy}));
    EXPECT_EQ(db->listKeys(ManagedFont::languages, g), Keys{cy});
    EXPECT_EQ(db->listKeys(ManagedFont::features, g), Keys{liga});
    EXPECT_EQ(db->backLinkKeys(ManagedTag::fonts, a), (Keys{f, f}));
    EXPECT_EQ(db->danglingBackLinkCount(ManagedTag::fonts, a), 0);
    EXPECT_EQ(db->count<ManagedFont>(StorePredicate::any("languages.name", StorePredicate::Operator::equal, std::string("cy"))), 2);

    {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readOnly);
        for (const ListSchema* list : LibrarySchema::shared().lists()) {
            SCOPED_TRACE(list->joinTable);
            EXPECT_NE(schemaText(raw, "SELECT sql FROM sqlite_schema WHERE name = '" + list->joinTable + "'")
                          .find("WITHOUT ROWID"),
                      std::string::npos);
            EXPECT_EQ(glyphora::testing::tablesOf(configuration.file, list->joinTable),
                      (std::set<std::string>{list->ownerColumn, list->targetColumn, "position"}));
            EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM sqlite_schema WHERE name = '" + list->joinTable + "_owner'"),
                      0);
            EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM sqlite_schema WHERE name = '" + list->joinTable + "_target'"),
                      1);
        }
        EXPECT_EQ(schemaText(raw, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM pragma_foreign_key_check"), 0);
    }

    // The moved lists take changes as any other.
    db->write([&] {
        db->insertIntoList(ManagedFont::tags, f, 1, c);
        db->removeFromList(ManagedFont::tags, f, 0);
        db->appendToList(ManagedFont::tags, f, b);
    });
    EXPECT_EQ(db->listKeys(ManagedFont::tags, f), (Keys{c, b, c, a, b}));
    db->write([&] { db->remove<ManagedFont>(f); });
    EXPECT_TRUE(db->backLinkKeys(ManagedTag::fonts, a).empty());
    EXPECT_EQ(db->backLinkKeys(ManagedTag::fonts, c), Keys{});
}

} // namespace glyphora
