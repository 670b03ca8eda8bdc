#include "StoreTestSupport.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <functional>

using namespace glyphora;
using glyphora::testing::failsWith;
using glyphora::testing::sameStoredValues;
using glyphora::testing::scratchDatabase;
using namespace std::chrono_literals;

namespace {

Date at(double seconds) { return stored::fromSeconds(seconds); }

template <StoredClass T>
void expectRoundTrip(Database& db, T record, const std::string& label)
{
    db.write([&] { db.add(record); });
    ASSERT_NE(record.key, 0) << label;
    auto stored = db.object<T>(record.key);
    ASSERT_TRUE(stored) << label;
    EXPECT_TRUE(sameStoredValues(record, *stored)) << label;
}

} // namespace

TEST(LibrarySchema, EveryClassRoundTripsWithDefaultsAndWithEveryPropertySet)
{
    auto db = scratchDatabase();
    ManagedFamily family;
    family.name = "Gothic";
    ManagedBookmark bookmark;
    bookmark.id = "B-1";
    ManagedTag parent("Work", true, {});
    db->write([&] {
        db->add(family);
        db->add(bookmark);
        db->add(parent);
    });

    // Defaults, one record of each class.
    expectRoundTrip(*db, ManagedFont{}, "font");
    expectRoundTrip(*db, ManagedFamily{}, "family");
    expectRoundTrip(*db, ManagedTag{}, "tag");
    expectRoundTrip(*db, ManagedBookmark{}, "bookmark");
    expectRoundTrip(*db, ManagedDirectory{}, "directory");
    expectRoundTrip(*db, ManagedMissing{}, "missing");
    expectRoundTrip(*db, ManagedFeature{}, "feature");
    expectRoundTrip(*db, ManagedLanguage{}, "language");
    expectRoundTrip(*db, ManagedVarAxis{}, "axis");

    // Every property away from its default.
    ManagedFont font;
    font.id = "F-1";
    font.name = "Gothic-Bold";
    font.imported = at(1'600'000'000.25);
    font.activated = at(1'700'000'000.5);
    font.notes = "notes";
    font.family = family.key;
    font.bookmark = bookmark.key;
    font.displayName = "Gothic Bold";
    font.localizedDisplayName = "ゴシック 太字";
    font.familyName = "Gothic";
    font.subFamilyName = "Bold";
    font.localizedSubFamilyName = "太字";
    font.ascender = 0.8;
    font.capHeight = 0.7;
    font.xHeight = 0.5;
    font.xRatio = 0.625;
    font.descender = -0.2;
    font.weight = 0.4;
    font.width = -0.1;
    font.slant = 0.05;
    font.neutral = -1'999'999'000.0;
    font.manufacturer = "Foundry";
    font.designer = "Designer";
    font.version = "Version 1.0";
    font.digest = std::numeric_limits<std::int64_t>::min();
    font.digest2 = std::numeric_limits<std::int64_t>::max();
    expectRoundTrip(*db, font, "font with values");

    ManagedFamily custom;
    custom.name = "Custom";
    custom.localizedName = "Eigen";
    custom.sortName = "eigencustom";
    custom.isCustom = true;
    expectRoundTrip(*db, custom, "family with values");

    ManagedTag child("Work/Clients", false, parent.key);
    child.isPinned = true;
    expectRoundTrip(*db, child, "tag with values");

    ManagedBookmark file;
    file.id = "B-2";
    file.path = "/fonts/a.otf";
    file.data = {0, 1, 2, 255};
    file.isDirectory = file.isImported = file.isExplicit = file.isWritable = file.isContainer = true;
    file.migration = 19;
    expectRoundTrip(*db, file, "bookmark with values");

    ManagedDirectory directory;
    directory.bookmark = bookmark.key;
    directory.tag = parent.key;
    directory.isRecursive = directory.skipsHidden = directory.skipsPackages = false;
    expectRoundTrip(*db, directory, "directory with values");

    ManagedMissing missing;
    missing.name = "Gothic-Bold//42";
    missing.since = at(1'650'000'000);
    missing.family = "Custom";
    missing.notes = "kept";
    expectRoundTrip(*db, missing, "missing with values");

    expectRoundTrip(*db, ManagedFeature{1, "liga"}, "feature with values");
    expectRoundTrip(*db, ManagedLanguage{1, "en"}, "language with values");
    expectRoundTrip(*db, ManagedVarAxis{1, 0x77676874, "Weight"}, "axis with values");
}

// Each class's properties in their declared order with their types, "!" for
// a property that is never absent and "?" for an optional one or a link; the
// lists and back links by name, in declared order.
TEST(LibrarySchema, PropertiesFollowTheDeclaredOrderWithTheirTypes)
{
    struct Case {
        const char* className;
        std::vector<std::string> columns;
        std::vector<std::string> lists;
        std::vector<std::string> backLinks;
    };
    const Case cases[] = {
        {"ManagedFont",
         {"id TEXT!", "name TEXT!", "imported REAL!", "activated REAL?", "notes TEXT!", "family INTEGER?",
          "bookmark INTEGER?", "displayName TEXT!", "localizedDisplayName TEXT?", "familyName TEXT!",
          "subFamilyName TEXT?", "localizedSubFamilyName TEXT?", "ascender REAL!", "capHeight REAL!", "xHeight REAL!",
          "xRatio REAL!", "descender REAL!", "weight REAL!", "width REAL!", "slant REAL!", "neutral REAL!",
          "manufacturer TEXT?", "designer TEXT?", "version TEXT?", "digest INTEGER!", "digest2 INTEGER?",
          // The folded copies of the searched names.
          "name:folded TEXT?", "notes:folded TEXT?", "displayName:folded TEXT?", "localizedDisplayName:folded TEXT?",
          "manufacturer:folded TEXT?", "designer:folded TEXT?"},
         {"tags", "features", "languages", "variationAxes"},
         {}},
        {"ManagedFamily",
         {"name TEXT!", "localizedName TEXT?", "sortName TEXT!", "isCustom INTEGER!", "name:folded TEXT?",
          "localizedName:folded TEXT?"},
         {},
         {"fonts"}},
        {"ManagedTag", {"name TEXT!", "isOwnedByUser INTEGER!", "isPinned INTEGER!", "parent INTEGER?"}, {},
         {"fonts", "directory", "children"}},
        {"ManagedBookmark",
         {"id TEXT!", "path TEXT!", "data BLOB!", "isDirectory INTEGER!", "isImported INTEGER!", "isExplicit INTEGER!",
          "isWritable INTEGER!", "isContainer INTEGER!", "migration INTEGER!"},
         {},
         {"fonts", "dir"}},
        {"ManagedDirectory",
         {"bookmark INTEGER?", "tag INTEGER?", "isRecursive INTEGER!", "skipsHidden INTEGER!", "skipsPackages INTEGER!"},
         {},
         {}},
        {"ManagedMissing", {"name TEXT!", "since REAL!", "family TEXT?", "notes TEXT!"}, {"tags"}, {}},
        {"ManagedFeature", {"name TEXT!"}, {}, {}},
        {"ManagedLanguage", {"name TEXT!"}, {}, {}},
        {"ManagedVarAxis", {"id INTEGER!", "name TEXT!"}, {}, {}},
    };
    const LibrarySchema& schema = LibrarySchema::shared();
    ASSERT_EQ(schema.classes().size(), std::size(cases));
    auto db = scratchDatabase();
    sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const ClassSchema& cls = schema.classNamed(c.className);
        std::vector<std::string> columns, lists, backLinks;
        auto statement = raw.prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid");
        statement.bind(1, cls.table);
        while (statement.step()) {
            auto name = std::get<std::string>(statement.column(0));
            if (name != LibrarySchema::keyColumn)
                columns.push_back(name + " " + std::get<std::string>(statement.column(1)) +
                                  (statement.columnInt(2) ? "!" : "?"));
        }
        for (const auto& list : cls.lists)
            lists.push_back(list.name);
        for (const auto& backLink : cls.backLinks)
            backLinks.push_back(backLink.name);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(lists, c.lists);
        EXPECT_EQ(backLinks, c.backLinks);
    }
}

// A row made by the table's own defaults reads back as a new record, except
// the creation-time dates, which a table fills with the epoch.
TEST(LibrarySchema, TableDefaultsAreTheRecordDefaults)
{
    auto db = scratchDatabase();
    sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readWriteCreate);

    auto check = [&](auto expected, const std::string& table) {
        using T = decltype(expected);
        raw.execute("INSERT INTO \"" + table + "\" DEFAULT VALUES");
        auto stored = db->object<T>(raw.lastInsertKey());
        ASSERT_TRUE(stored) << table;
        EXPECT_TRUE(sameStoredValues(expected, *stored)) << table;
    };
    ManagedFont font;
    font.imported = at(0);
    check(font, "font");
    check(ManagedFamily{}, "family");
    check(ManagedTag{}, "tag");
    check(ManagedBookmark{}, "bookmark");
    check(ManagedDirectory{}, "directory");
    ManagedMissing missing;
    missing.since = at(0);
    check(missing, "missing");
    check(ManagedFeature{}, "feature");
    check(ManagedLanguage{}, "language");
    check(ManagedVarAxis{}, "varaxis");
}

TEST(LibrarySchema, NewRecordsTakeTheDefaultsOfTheirClass)
{
    const auto before = std::chrono::system_clock::now();
    ManagedFont font;
    ManagedMissing missing;
    const auto after = std::chrono::system_clock::now();
    EXPECT_TRUE(font.imported >= before && font.imported <= after);
    EXPECT_TRUE(missing.since >= before && missing.since <= after);
    EXPECT_FALSE(font.activated || font.digest2 || font.manufacturer || missing.family);

    ManagedTag tag;
    EXPECT_TRUE(tag.isOwnedByUser);
    EXPECT_FALSE(tag.isPinned);
    ManagedTag made("a", false, {});
    EXPECT_FALSE(made.isPinned);
    EXPECT_FALSE(made.isOwnedByUser);

    ManagedDirectory directory;
    EXPECT_TRUE(directory.isRecursive && directory.skipsHidden && directory.skipsPackages);
    EXPECT_FALSE(directory.bookmark || directory.tag);

    ManagedBookmark bookmark;
    EXPECT_FALSE(bookmark.isDirectory || bookmark.isImported || bookmark.isExplicit || bookmark.isWritable ||
                 bookmark.isContainer);
    EXPECT_EQ(bookmark.migration, 0);
}

// The imported date is the moment the record was made, not the moment it was stored.
TEST(LibrarySchema, CreationDatesAreKeptWhenStoredLater)
{
    auto db = scratchDatabase();
    ManagedFont font;
    font.id = "x";
    font.imported = at(1'000'000'000);
    db->write([&] { db->add(font); });
    EXPECT_EQ(db->object<ManagedFont>(font.key)->imported, at(1'000'000'000));
}

TEST(LibrarySchema, HasTheIndexesThatListsAndCleanUpsNeed)
{
    auto db = scratchDatabase();
    sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readOnly);
    struct Case {
        const char* table;
        const char* column; // the first column of some index
        bool unique;
    };
    const Case cases[] = {
        {"font", "id", true},          {"font", "name", false},        {"font", "family", false},
        {"font", "bookmark", false},   {"family", "name", true},       {"tag", "name", false},
        {"tag", "parent", false},      {"bookmark", "id", true},       {"bookmark", "path", false},
        {"directory", "bookmark", false}, {"directory", "tag", false}, {"missing", "name", true},
        {"feature", "name", true},     {"language", "name", true},     {"varaxis", "id", true},
        {"font_tag", "font", false},   {"font_tag", "tag", false},     {"font_feature", "font", false},
        {"font_feature", "feature", false}, {"font_varaxis", "font", false},
        {"font_varaxis", "varaxis", false}, {"missing_tag", "missing", false}, {"missing_tag", "tag", false},
    };
    for (const auto& c : cases) {
        auto statement = raw.prepare("SELECT max(l.\"unique\") FROM pragma_index_list(?) AS l "
                                     "JOIN pragma_index_info(l.name) AS i WHERE i.seqno = 0 AND i.name = ?");
        statement.bind({std::string(c.table), std::string(c.column)});
        ASSERT_TRUE(statement.step());
        StoredValue unique = statement.column(0);
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(unique)) << c.table << "." << c.column << " has no index";
        if (c.unique) {
            EXPECT_EQ(std::get<std::int64_t>(unique), 1) << c.table << "." << c.column;
        }
    }
    // A face's packed languages are one row, keyed by the face itself.
    EXPECT_EQ(raw.queryValue("SELECT pk FROM pragma_table_info('font_language') WHERE name = 'font'"),
              StoredValue(std::int64_t{1}));
    EXPECT_EQ(raw.queryValue("SELECT type FROM pragma_table_info('font_language') WHERE name = 'font'"),
              StoredValue(std::string("INTEGER")));
}

TEST(LibrarySchema, ListsKeepOrderAndDuplicates)
{
    auto db = scratchDatabase();
    ManagedFont font;
    font.id = "f";
    ManagedTag a("a", true, {}), b("b", true, {}), c("c", true, {});
    db->write([&] {
        db->add(font);
        db->add(a);
        db->add(b);
        db->add(c);
    });
    using Keys = std::vector<ObjectKey>;
    struct Step {
        const char* what;
        std::function<void()> change;
        Keys expected;
    };
    const Step steps[] = {
        {"append a, b, a", [&] { db->appendToList(ManagedFont::tags, font.key, {a.key, b.key, a.key}); },
         {a.key, b.key, a.key}},
        {"insert c at 1", [&] { db->insertIntoList(ManagedFont::tags, font.key, 1, c.key); },
         {a.key, c.key, b.key, a.key}},
        {"insert b at 0", [&] { db->insertIntoList(ManagedFont::tags, font.key, 0, b.key); },
         {b.key, a.key, c.key, b.key, a.key}},
        {"insert c at the end", [&] { db->insertIntoList(ManagedFont::tags, font.key, 5, c.key); },
         {b.key, a.key, c.key, b.key, a.key, c.key}},
        {"remove at 2", [&] { db->removeFromList(ManagedFont::tags, font.key, 2); },
         {b.key, a.key, b.key, a.key, c.key}},
        {"remove every a", [&] { db->removeAllFromList(ManagedFont::tags, font.key, a.key); },
         {b.key, b.key, c.key}},
        {"append after removals", [&] { db->appendToList(ManagedFont::tags, font.key, a.key); },
         {b.key, b.key, c.key, a.key}},
        {"set", [&] { db->setList(ManagedFont::tags, font.key, {c.key, c.key, a.key}); }, {c.key, c.key, a.key}},
        {"clear", [&] { db->clearList(ManagedFont::tags, font.key); }, {}},
    };
    for (const auto& step : steps) {
        db->write(step.change);
        EXPECT_EQ(db->listKeys(ManagedFont::tags, font.key), step.expected) << step.what;
        std::vector<ObjectKey> read;
        for (const auto& tag : db->listObjects(ManagedFont::tags, font.key))
            read.push_back(tag.key);
        EXPECT_EQ(read, step.expected) << step.what;
    }

    db->write([&] {
        EXPECT_TRUE(failsWith(Database::DatabaseError::indexOutOfRange,
                              [&] { db->insertIntoList(ManagedFont::tags, font.key, 1, a.key); }));
        EXPECT_TRUE(failsWith(Database::DatabaseError::indexOutOfRange,
                              [&] { db->removeFromList(ManagedFont::tags, font.key, 0); }));
    });
}

TEST(LibrarySchema, BackLinksListSourcesInTheOrderTheyWereAddedOncePerAttachment)
{
    auto db = scratchDatabase();
    ManagedFamily family;
    family.name = "F";
    ManagedTag tag("t", true, {});
    ManagedFont first, second, third;
    first.id = "1";
    second.id = "2";
    third.id = "3";
    db->write([&] {
        db->add(family);
        db->add(tag);
        for (ManagedFont* font : {&first, &second, &third}) {
            font->family = family.key;
            db->add(*font);
        }
        db->appendToList(ManagedFont::tags, third.key, {tag.key, tag.key});
        db->appendToList(ManagedFont::tags, first.key, tag.key);
    });
    EXPECT_EQ(db->backLinkKeys(ManagedFamily::fonts, family.key),
              (std::vector<ObjectKey>{first.key, second.key, third.key}));
    EXPECT_EQ(db->backLinkKeys(ManagedTag::fonts, tag.key), (std::vector<ObjectKey>{first.key, third.key, third.key}));
    auto fonts = db->backLinks(ManagedTag::fonts, tag.key);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[2].id, "3");
}

TEST(LibrarySchema, BackLinksOfManyTargetsMatchEachTargetsOwnRead)
{
    auto db = scratchDatabase();
    ManagedFamily busy, lonely;
    busy.name = "Busy";
    lonely.name = "Lonely";
    ManagedTag tag("t", true, {}), unused("u", true, {});
    ManagedFont first, second, third;
    first.id = "1";
    second.id = "2";
    third.id = "3";
    db->write([&] {
        for (ManagedFamily* family : {&busy, &lonely})
            db->add(*family);
        db->add(tag);
        db->add(unused);
        for (ManagedFont* font : {&third, &first, &second}) {
            font->family = busy.key;
            db->add(*font);
        }
        db->appendToList(ManagedFont::tags, third.key, {tag.key, tag.key});
        db->appendToList(ManagedFont::tags, first.key, tag.key);
    });
    const ObjectKey neverStored = 1'000'000;

    // Through a link: the same order as the one-target read; a target
    // without back links and a key never stored are left out.
    const auto byFamily = db->backLinkKeysOf(ManagedFamily::fonts, {busy.key, lonely.key, neverStored});
    ASSERT_EQ(byFamily.size(), 1u);
    EXPECT_EQ(byFamily.at(busy.key), db->backLinkKeys(ManagedFamily::fonts, busy.key));

    // Through a list: a source holding the target twice appears twice.
    const auto byTag = db->backLinksOf(ManagedTag::fonts, {unused.key, tag.key});
    ASSERT_EQ(byTag.size(), 1u);
    std::vector<std::string> ids;
    for (const auto& font : byTag.at(tag.key))
        ids.push_back(font.id);
    std::vector<std::string> single;
    for (const auto& font : db->backLinks(ManagedTag::fonts, tag.key))
        single.push_back(font.id);
    EXPECT_EQ(ids, single);
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "3", "1"}));

    EXPECT_TRUE(db->backLinksOf(ManagedTag::fonts, {}).empty());
}

TEST(LibrarySchema, DeletingATargetClearsLinksAndListEntries)
{
    struct World {
        std::shared_ptr<Database> db = scratchDatabase();
        ManagedFamily family;
        ManagedBookmark bookmark;
        ManagedTag parent{"p", true, {}}, tag{"p/t", true, {}};
        ManagedFeature feature{0, "liga"};
        ManagedFont font, other;
        ManagedDirectory directory;
        ManagedMissing missing;

        World()
        {
            family.name = "F";
            bookmark.id = "b";
            font.id = "f";
            other.id = "o";
            missing.name = "m";
            db->write([&] {
                db->add(family);
                db->add(bookmark);
                db->add(parent);
                tag.parent = parent.key;
                db->add(tag);
                db->add(feature);
                for (ManagedFont* f : {&font, &other}) {
                    f->family = family.key;
                    f->bookmark = bookmark.key;
                    db->add(*f);
                }
                db->appendToList(ManagedFont::tags, font.key, {tag.key, parent.key, tag.key});
                db->appendToList(ManagedFont::features, font.key, feature.key);
                directory.bookmark = bookmark.key;
                directory.tag = tag.key;
                db->add(directory);
                db->add(missing);
                db->appendToList(ManagedMissing::tags, missing.key, tag.key);
            });
        }
    };
    struct Case {
        const char* what;
        std::function<void(World&)> remove;
        std::function<void(World&)> expect;
    };
    const Case cases[] = {
        {"family", [](World& w) { w.db->remove<ManagedFamily>(w.family.key); },
         [](World& w) {
             EXPECT_FALSE(w.db->object<ManagedFont>(w.font.key)->family);
             EXPECT_FALSE(w.db->object<ManagedFont>(w.other.key)->family);
             EXPECT_EQ(w.db->count<ManagedFont>(), 2);
         }},
        {"bookmark", [](World& w) { w.db->remove<ManagedBookmark>(w.bookmark.key); },
         [](World& w) {
             EXPECT_FALSE(w.db->object<ManagedFont>(w.font.key)->bookmark);
             EXPECT_FALSE(w.db->object<ManagedDirectory>(w.directory.key)->bookmark);
             EXPECT_EQ(w.db->object<ManagedDirectory>(w.directory.key)->tag, Link<ManagedTag>(w.tag.key));
         }},
        {"tag", [](World& w) { w.db->remove<ManagedTag>(w.tag.key); },
         [](World& w) {
             EXPECT_EQ(w.db->listKeys(ManagedFont::tags, w.font.key), std::vector<ObjectKey>{w.parent.key});
             EXPECT_TRUE(w.db->listKeys(ManagedMissing::tags, w.missing.key).empty());
             EXPECT_FALSE(w.db->object<ManagedDirectory>(w.directory.key)->tag);
             EXPECT_TRUE(w.db->isValid<ManagedMissing>(w.missing.key));
         }},
        {"parent tag", [](World& w) { w.db->remove<ManagedTag>(w.parent.key); },
         [](World& w) {
             EXPECT_FALSE(w.db->object<ManagedTag>(w.tag.key)->parent);
             EXPECT_EQ(w.db->listKeys(ManagedFont::tags, w.font.key), (std::vector<ObjectKey>{w.tag.key, w.tag.key}));
         }},
        {"feature", [](World& w) { w.db->remove<ManagedFeature>(w.feature.key); },
         [](World& w) { EXPECT_TRUE(w.db->listKeys(ManagedFont::features, w.font.key).empty()); }},
        {"font", [](World& w) { w.db->remove<ManagedFont>(w.font.key); },
         [](World& w) {
             EXPECT_TRUE(w.db->backLinkKeys(ManagedTag::fonts, w.tag.key).empty());
             EXPECT_TRUE(w.db->isValid<ManagedTag>(w.tag.key));
             EXPECT_TRUE(w.db->isValid<ManagedFeature>(w.feature.key));
             EXPECT_EQ(w.db->backLinkKeys(ManagedFamily::fonts, w.family.key),
                       std::vector<ObjectKey>{w.other.key});
         }},
        {"by predicate", [](World& w) {
             EXPECT_EQ(w.db->removeAll<ManagedFont>(StorePredicate::any("tags.name", StorePredicate::Operator::equal,
                                                                        std::string("p/t"))),
                       1);
         },
         [](World& w) {
             EXPECT_FALSE(w.db->isValid<ManagedFont>(w.font.key));
             EXPECT_TRUE(w.db->isValid<ManagedFont>(w.other.key));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.db->write([&] { c.remove(world); });
        c.expect(world);
    }
}

TEST(LibrarySchema, AKeyIsNeverReusedAfterADeletion)
{
    auto db = scratchDatabase();
    ManagedTag first("a", true, {}), second("b", true, {});
    db->write([&] { db->add(first); });
    db->write([&] { db->remove<ManagedTag>(first.key); });
    db->write([&] { db->add(second); });
    EXPECT_GT(second.key, first.key);
    EXPECT_FALSE(db->isValid<ManagedTag>(first.key));
}

// --- Members computed from stored values

TEST(ManagedRecords, DisplayVersion)
{
    struct Case {
        std::optional<std::string> version;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Version 1.002;PS 1.0", "1.002"},
        {" 2.0 ", "2.0"},
        {"version 3", "version 3"},
        {"\tVersion 4.1\t;x", "Version 4.1"}, // "Version" is removed only at the very start
        {"Version 5", "5"},
        {";1.0", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ManagedFont font;
        font.version = c.version;
        EXPECT_EQ(font.displayVersion(), c.expected) << c.version.value_or("(none)");
    }
}

TEST(ManagedRecords, FamilyNamesAndSortName)
{
    struct Case {
        std::string name;
        std::optional<std::string> localized;
        std::string sortName;
        std::string displayName;
    };
    const Case cases[] = {
        {"Avenir", std::nullopt, "avenir", "Avenir"},
        {"Avenir", "Avenir Next", "avenir nextavenir", "Avenir Next"},
        {"ÉCOLE", "", "école", ""},
        {"İstanbul", std::nullopt, "i̇stanbul", "İstanbul"}, // root lower-casing, not Turkish
    };
    for (const auto& c : cases) {
        ManagedFamily family;
        family.name = c.name;
        family.localizedName = c.localized;
        family.updateSortName();
        EXPECT_EQ(family.sortName, c.sortName) << c.name;
        EXPECT_EQ(family.displayName(), c.displayName) << c.name;
    }
}

TEST(ManagedRecords, DescriptorDigestPrefersTheSecondDigest)
{
    ManagedFont font;
    font.digest = 7;
    EXPECT_EQ(font.descriptorDigest(), 7);
    font.name = "Serif-Bold";
    EXPECT_EQ(font.descriptor(), FontDescriptor("Serif-Bold", 7));
    font.digest2 = 42;
    EXPECT_EQ(font.descriptorDigest(), 42);
    EXPECT_EQ(font.descriptor(), FontDescriptor("Serif-Bold", 42));
}

TEST(ManagedRecords, TagNameHasDoubleSlash)
{
    auto db = scratchDatabase();
    struct Case {
        std::optional<std::string> tagName;
        bool expected;
    };
    const Case cases[] = {{"/x", false}, {"//x", true}, {"x//", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        ManagedDirectory directory;
        if (c.tagName) {
            ManagedTag tag(*c.tagName, false, {});
            db->write([&] { db->add(tag); });
            directory.tag = tag.key;
        }
        EXPECT_EQ(directory.tagNameHasDoubleSlash(*db), c.expected) << c.tagName.value_or("(no tag)");
    }
}

TEST(ManagedRecords, FamilyFacesInOrder)
{
    auto db = scratchDatabase();
    ManagedFamily family, empty;
    family.name = "F";
    empty.name = "E";
    struct Face {
        const char* id;
        double width, weight, slant, neutral;
    };
    const Face faces[] = {
        {"condensed", -0.2, 0.0, 0.0, 30}, {"bold", 0.0, 0.4, 0.0, 20},  {"regular", 0.0, 0.0, 0.0, 10},
        {"italic", 0.0, 0.0, 0.1, 10},     {"wide", 0.3, 0.0, 0.0, 40},
    };
    db->write([&] {
        db->add(family);
        db->add(empty);
        for (const auto& face : faces) {
            ManagedFont font;
            font.id = face.id;
            font.family = family.key;
            font.width = face.width;
            font.weight = face.weight;
            font.slant = face.slant;
            font.neutral = face.neutral;
            db->add(font);
        }
    });
    std::vector<std::string> order;
    for (const auto& font : family.sortedFonts(*db))
        order.push_back(font.id);
    EXPECT_EQ(order, (std::vector<std::string>{"wide", "regular", "italic", "bold", "condensed"}));
    // "regular" and "italic" share the lowest neutral value: the first of the back link wins.
    EXPECT_EQ(family.neutralFont(*db)->id, "regular");
    EXPECT_FALSE(empty.neutralFont(*db));

    db->write([&] { db->modify<ManagedFont>(db->objectForPrimaryKey<ManagedFont>(std::string("bold"))->key,
                                            [](ManagedFont& f) { f.neutral -= 2'000'000'000; }); });
    EXPECT_EQ(family.neutralFont(*db)->id, "bold");
}

TEST(ManagedRecords, FacesOfTheSameFileAndFamily)
{
    auto db = scratchDatabase();
    ManagedBookmark file, folder;
    file.id = "file";
    file.path = "/fonts/family.ttc";
    folder.id = "folder";
    folder.path = "/fonts/dir";
    folder.isDirectory = true;
    ManagedFamily a, b, alsoA;
    a.name = "A";
    b.name = "B";
    ManagedFont light, heavy, loose, inFolder, lonely;
    db->write([&] {
        db->add(file);
        db->add(folder);
        db->add(a);
        db->add(b);
        light.id = "light";
        light.weight = -0.4;
        light.bookmark = file.key;
        light.family = a.key;
        heavy.id = "heavy";
        heavy.weight = 0.6;
        heavy.bookmark = file.key;
        heavy.family = b.key;
        loose.id = "loose";
        inFolder.id = "inFolder";
        inFolder.bookmark = folder.key;
        lonely.id = "lonely";
        for (ManagedFont* f : {&heavy, &light, &loose, &inFolder, &lonely})
            db->add(*f);
    });

    EXPECT_EQ(light.fileURL(*db), std::filesystem::path("/fonts/family.ttc"));
    EXPECT_EQ(inFolder.fileURL(*db), std::filesystem::path("/fonts/dir/"));
    EXPECT_FALSE(loose.fileURL(*db));

    auto inFile = light.fontsInFile(*db);
    ASSERT_TRUE(inFile);
    ASSERT_EQ(inFile->size(), 2u);
    EXPECT_EQ((*inFile)[0].id, "heavy"); // the order of the back link: heavy was added first
    auto siblings = heavy.siblingsInFile(*db);
    ASSERT_TRUE(siblings);
    ASSERT_EQ(siblings->size(), 2u);
    EXPECT_EQ((*siblings)[0].id, "light"); // sorted: lighter weight first
    EXPECT_FALSE(loose.fontsInFile(*db));
    EXPECT_FALSE(loose.siblingsInFile(*db));

    struct Case {
        const ManagedFont* first;
        const ManagedFont* second;
        bool same;
    };
    ManagedFont copyOfLight = light;
    const Case cases[] = {
        {&loose, &lonely, true}, {&loose, &light, false}, {&light, &loose, false},
        {&light, &heavy, false}, {&light, &copyOfLight, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first->isSameFamily(*c.second, *db), c.same) << c.first->id << " / " << c.second->id;
}
