// Libraries of schema version 14 kept each list element as a row with a key
// of its own, found through an index of owners; version 15 kept the elements
// clustered by owner and position; the current version keeps them so, but
// packs a face's languages into one row per face. Opening an older library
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

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

namespace {

using Keys = std::vector<ObjectKey>;

// The SQL that gives every join table of a library the shape version 14
// made, with the elements it holds: a key per row, the position beside it,
// an index of owners and one of targets. A packed list's table is left to
// rowPerElementTable(), given its elements.
std::string version14JoinTables()
{
    std::string sql;
    for (const ListSchema* list : LibrarySchema::shared().lists()) {
        if (list->packed)
            continue;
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
            db.appendToList(ManagedFont::features, fg.key, Keys{ligatures.key});
            f = ff.key, g = fg.key, a = ta.key, b = tb.key, c = tc.key;
            de = german.key, cy = welsh.key, liga = ligatures.key;
        },
        version14JoinTables());
    {
        // What version 14 allowed besides: two elements at one position (the
        // row key decides), gaps, and elements of objects that are gone.
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        // Two languages at one position, the row key deciding, and an element of a face that is gone.
        raw.execute(glyphora::testing::rowPerElementTable(
            *LibrarySchema::shared().classNamed("ManagedFont").list("languages"), 14,
            {{f, cy, 3, 51}, {f, de, 3, 50}, {g, cy, 0, 52}, {9999, de, 0, 53}}));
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
            if (list->packed) {
                EXPECT_EQ(glyphora::testing::tablesOf(configuration.file, list->joinTable),
                          (std::set<std::string>{list->ownerColumn, list->targetColumn}));
                EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM sqlite_schema WHERE tbl_name = '" + list->joinTable +
                                                "' AND type = 'index'"),
                          0);
                continue;
            }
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

// A library of version 15: each face's languages as rows clustered by face
// and position (positions with gaps, as removals left them; duplicates).
// Opening it packs every face's languages into one row, in their order, and
// the language filter finds the same faces as before.
TEST(ListTableMigration, AVersion15LibraryPacksEachFacesLanguagesInTheirOrder)
{
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    std::vector<ObjectKey> languages, faces;
    ObjectKey tag = 0;
    glyphora::testing::makeOldLibrary(configuration.file, 15, [&](Database& db) {
        for (int i = 0; i < 40; ++i) {
            ManagedLanguage language;
            language.name = "l" + std::to_string(i);
            languages.push_back(db.add(language));
        }
        ManagedTag kept("kept", true, {});
        tag = db.add(kept);
        for (const char* id : {"many", "repeats", "none", "one"}) {
            ManagedFont face;
            face.id = id;
            faces.push_back(db.add(face));
            db.appendToList(ManagedFont::tags, face.key, tag);
        }
    });
    // Each face's languages in list order, and its rows with their positions.
    std::map<ObjectKey, Keys> expected;
    std::vector<glyphora::testing::ListElementRow> rows;
    auto add = [&](ObjectKey face, ObjectKey language, std::int64_t position) {
        expected[face].push_back(language);
        rows.push_back({face, language, position, std::nullopt});
    };
    for (int i = 0; i < 30; ++i) // not in key order, and a gap at every fifth position
        add(faces[0], languages[std::size_t((i * 7) % 40)], i + i / 5);
    add(faces[1], languages[5], 0);
    add(faces[1], languages[1], 2);
    add(faces[1], languages[5], 3);
    add(faces[3], languages[39], 4);
    // Elements of a face and of a language that are gone: no list shows them.
    rows.push_back({9999, languages[0], 0, std::nullopt});
    rows.push_back({faces[3], 8888, 0, std::nullopt});
    {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        raw.execute(glyphora::testing::rowPerElementTable(
            *LibrarySchema::shared().classNamed("ManagedFont").list("languages"), 15, rows));
        ASSERT_EQ(schemaNumber(raw, "PRAGMA user_version"), 15);
    }

    auto db = Database::open(configuration);
    EXPECT_EQ(glyphora::testing::userVersion(configuration.file), LibrarySchema::version);
    for (ObjectKey face : faces) {
        SCOPED_TRACE(face);
        EXPECT_EQ(db->listKeys(ManagedFont::languages, face), expected[face]);
        EXPECT_EQ(db->listKeys(ManagedFont::tags, face), Keys{tag});
    }
    // Each language's faces through the filter, against the lists above.
    for (std::size_t i = 0; i < languages.size(); ++i) {
        std::set<ObjectKey> holders;
        for (const auto& [face, list] : expected)
            if (std::find(list.begin(), list.end(), languages[i]) != list.end())
                holders.insert(face);
        auto found = db->keys<ManagedFont>(
            {StorePredicate::any("languages.name", StorePredicate::Operator::equal, "l" + std::to_string(i))});
        EXPECT_EQ(std::set<ObjectKey>(found.begin(), found.end()), holders) << "l" << i;
    }
    {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readOnly);
        EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM font_language"), 3); // "none" has no row
        EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM sqlite_schema WHERE name = 'font_language_target'"), 0);
        EXPECT_EQ(schemaText(raw, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM pragma_foreign_key_check"), 0);
    }
    // The packed lists take changes as any other.
    db->write([&] {
        db->insertIntoList(ManagedFont::languages, faces[2], 0, languages[3]);
        db->removeFromList(ManagedFont::languages, faces[1], 0);
    });
    EXPECT_EQ(db->listKeys(ManagedFont::languages, faces[2]), Keys{languages[3]});
    EXPECT_EQ(db->listKeys(ManagedFont::languages, faces[1]), (Keys{languages[1], languages[5]}));
}

// A library that version 15 wrote by importing the fixture fonts (see the
// fixtures' README): every face keeps its languages, in their order, and
// its other lists; the filter finds each language's faces.
TEST(ListTableMigration, TheFixtureFontsLibraryOfVersion15KeepsEveryFacesLanguages)
{
    DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration();
    std::filesystem::copy_file(glyphora::testing::fixture("libraries/version15.sqlite"), configuration.file);
    // What version 15 held: each face's language names in position order, and its tags and features.
    using Lists = std::map<std::string, std::vector<std::string>>;
    Lists languages, tags, features;
    {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readOnly);
        ASSERT_EQ(schemaNumber(raw, "PRAGMA user_version"), 15);
        auto read = [&](Lists& lists, const std::string& join, const std::string& table, const std::string& column) {
            auto statement = raw.prepare("SELECT f.id, t.name FROM font AS f JOIN " + join + " AS j ON j.font = f._key "
                                         "JOIN " + table + " AS t ON t._key = j." + column +
                                         " ORDER BY f._key, j.position");
            while (statement.step())
                lists[std::get<std::string>(statement.column(0))].push_back(
                    std::get<std::string>(statement.column(1)));
        };
        read(languages, "font_language", "language", "language");
        read(tags, "font_tag", "tag", "tag");
        read(features, "font_feature", "feature", "feature");
    }
    ASSERT_EQ(languages.size(), 5u);

    auto db = Database::open(configuration);
    EXPECT_EQ(glyphora::testing::userVersion(configuration.file), LibrarySchema::version);
    auto names = [](const auto& records) {
        std::vector<std::string> out;
        for (const auto& record : records)
            out.push_back(record.name);
        return out;
    };
    const auto faces = db->objects<ManagedFont>();
    ASSERT_EQ(faces.size(), 61u);
    std::map<std::string, std::set<std::string>> holders; // language name -> face ids
    for (const ManagedFont& face : faces) {
        SCOPED_TRACE(face.id);
        EXPECT_EQ(names(db->listObjects(ManagedFont::languages, face.key)), languages[face.id]);
        EXPECT_EQ(names(db->listObjects(ManagedFont::tags, face.key)), tags[face.id]);
        EXPECT_EQ(names(db->listObjects(ManagedFont::features, face.key)), features[face.id]);
        for (const auto& language : languages[face.id])
            holders[language].insert(face.id);
    }
    for (const auto& [language, ids] : holders) {
        std::set<std::string> found;
        for (const ManagedFont& face : db->objects<ManagedFont>(
                 {StorePredicate::any("languages.name", StorePredicate::Operator::equal, language)}))
            found.insert(face.id);
        EXPECT_EQ(found, ids) << language;
    }
    sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readOnly);
    EXPECT_EQ(schemaText(raw, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(schemaNumber(raw, "SELECT count(*) FROM pragma_foreign_key_check"), 0);
}

} // namespace glyphora
