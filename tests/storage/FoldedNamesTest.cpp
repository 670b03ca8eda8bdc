// The searched names are stored with a folded copy that the store's [cd]
// comparisons read: every write keeps the copy in step with the name, and a
// library made before the copies existed gets them filled when it is opened.
// The indexed copies narrow ==[c] lookups without changing what they match.

#include "OldLibrarySupport.h"
#include "QueryPlanSupport.h"
#include "StoreTestSupport.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/SchemaMigration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

using Op = StorePredicate::Operator;

// The ids of the fonts that the store selects with the predicate.
std::set<std::string> foldedSearchIds(Database& db, const StorePredicate& predicate)
{
    std::set<std::string> ids;
    for (const auto& font : db.objects<ManagedFont>({predicate}))
        ids.insert(font.id);
    return ids;
}

// Each folded comparison of the key path with the term, and what it must select.
void expectFoldedMatches(Database& db, const std::string& keyPath, const std::string& whole,
                         const std::set<std::string>& expected)
{
    const std::string head = whole.substr(0, 3), tail = whole.substr(whole.size() - 3);
    const std::vector<std::pair<Op, std::string>> comparisons = {
        {Op::containsCaseInsensitive, whole}, {Op::beginsWithFolded, head},
        {Op::endsWithFolded, tail},           {Op::equalFolded, whole}};
    for (const auto& [op, term] : comparisons) {
        const auto predicate = StorePredicate::compare(keyPath, op, term);
        EXPECT_EQ(foldedSearchIds(db, predicate), expected) << predicate.description();
    }
}

ManagedFont foldedNamesFont(const std::string& id, const std::string& name)
{
    ManagedFont font;
    font.id = id;
    font.name = name;
    font.displayName = name;
    font.localizedDisplayName = name;
    font.designer = name;
    return font;
}

const std::vector<std::string> foldedFontPaths = {"name", "displayName", "localizedDisplayName", "designer"};

// SQL that takes the fonts' search table and its triggers out of a library,
// as in a library made before it existed.
std::string dropSearchTable()
{
    const std::string search = LibrarySchema::shared().classNamed("ManagedFont").searchTable();
    std::string sql;
    for (const char* trigger : {"_insert", "_update", "_delete"})
        sql += "DROP TRIGGER " + sqlName(search + trigger) + ";";
    return sql + "DROP TABLE " + sqlName(search) + "; DROP TABLE IF EXISTS " +
           sqlName(LibrarySchema::shared().classNamed("ManagedFont").searchPauseTable()) + ";";
}

} // namespace

TEST(FoldedNames, EveryWriteKeepsTheFoldedCopyInStepWithTheName)
{
    // Each case writes the font "f", stored as "Old Name", under the name
    // "Élan" (in the mixed case of the text), in its own way.
    struct Case {
        const char* what;
        std::function<void(Database&, ObjectKey)> rename;
    };
    const Case cases[] = {
        {"update", [](Database& db, ObjectKey key) {
             auto font = foldedNamesFont("f", "ÉLAN");
             font.key = key;
             db.update(font);
         }},
        {"modify", [](Database& db, ObjectKey key) {
             db.modify<ManagedFont>(key, [](ManagedFont& font) { font = foldedNamesFont("f", "élAN"); });
         }},
        {"add or update", [](Database& db, ObjectKey) {
             auto font = foldedNamesFont("f", "Élan");
             db.addOrUpdate(font);
         }},
        {"add or replace", [](Database& db, ObjectKey) {
             auto font = foldedNamesFont("f", "ÉLan");
             db.addOrReplace(font);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = glyphora::testing::scratchDatabase();
        db->write([&] {
            auto font = foldedNamesFont("f", "Old Name");
            db->add(font);
            auto other = foldedNamesFont("other", "Zebra");
            db->add(other);
        });
        for (const auto& path : foldedFontPaths)
            expectFoldedMatches(*db, path, "old name", {"f"});

        const ObjectKey key = db->objectForPrimaryKey<ManagedFont>("f")->key;
        db->write([&] { c.rename(*db, key); });
        for (const auto& path : foldedFontPaths) {
            SCOPED_TRACE(path);
            expectFoldedMatches(*db, path, "elan", {"f"});
            EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare(path, Op::containsCaseInsensitive, "old")),
                      std::set<std::string>{});
        }
    }
}

TEST(FoldedNames, ANameSetToNothingLeavesNoFoldedCopyBehind)
{
    auto db = glyphora::testing::scratchDatabase();
    ObjectKey key = 0;
    db->write([&] {
        auto font = foldedNamesFont("f", "Grüne");
        key = db->add(font);
    });
    expectFoldedMatches(*db, "localizedDisplayName", "GRUNE", {"f"});
    db->write([&] { db->modify<ManagedFont>(key, [](ManagedFont& font) { font.localizedDisplayName.reset(); }); });
    expectFoldedMatches(*db, "localizedDisplayName", "grune", {});
    // A nil name is not an empty one: the empty prefix still selects only set names.
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("localizedDisplayName", Op::beginsWithFolded, "")),
              std::set<std::string>{});
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("displayName", Op::beginsWithFolded, "")),
              std::set<std::string>{"f"});
}

TEST(FoldedNames, ARenamedFamilyIsFoundThroughItsFonts)
{
    auto db = glyphora::testing::scratchDatabase();
    db->write([&] {
        ManagedFamily family;
        family.name = "Old Family";
        auto font = foldedNamesFont("f", "Face");
        font.family = db->add(family);
        db->add(font);
    });
    db->write([&] {
        auto family = *db->objectForPrimaryKey<ManagedFamily>("Old Family");
        family.localizedName = "Ölmühle";
        db->update(family);
    });
    expectFoldedMatches(*db, "family.localizedName", "olmuhle", {"f"});
    expectFoldedMatches(*db, "family.name", "old family", {"f"});
}

TEST(FoldedNames, AnOlderLibraryGetsItsFoldedCopiesFilledWhenOpened)
{
    const auto file = glyphora::testing::makeTempDir("folded") / "library.sqlite";
    // The search table came after the copies, and reads them.
    std::string dropCopies = dropSearchTable();
    for (const char* className : {"ManagedFont", "ManagedFamily"}) {
        const ClassSchema& cls = LibrarySchema::shared().classNamed(className);
        for (const auto& column : cls.columns) {
            if (column.foldedIndexed)
                dropCopies += "DROP INDEX " + sqlName(cls.table + "_" + column.foldedName()) + ";";
            if (column.folded)
                dropCopies += "ALTER TABLE " + sqlName(cls.table) + " DROP COLUMN " + sqlName(column.foldedName()) + ";";
        }
    }
    ASSERT_FALSE(dropCopies.empty());
    glyphora::testing::makeOldLibrary(
        file, 12,
        [](Database& db) {
            ManagedFamily family;
            family.name = "Ölmühle Sans";
            auto font = foldedNamesFont("f", "Ölmühle Bold");
            font.family = db.add(family);
            db.add(font);
            auto bare = foldedNamesFont("bare", "Plain");
            bare.localizedDisplayName.reset();
            db.add(bare);
        },
        dropCopies);
    ASSERT_FALSE(glyphora::testing::tablesOf(file, "font").count("name:folded"));

    DatabaseConfiguration configuration;
    configuration.file = file;
    auto db = Database::open(configuration);
    for (const auto& path : foldedFontPaths)
        expectFoldedMatches(*db, path, "olmuhle bold", {"f"});
    expectFoldedMatches(*db, "family.name", "olmuhle sans", {"f"});
    expectFoldedMatches(*db, "name", "plain", {"bare"});
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("localizedDisplayName", Op::beginsWithFolded, "")),
              std::set<std::string>{"f"});
    EXPECT_EQ(glyphora::testing::userVersion(file), LibrarySchema::version);
}

TEST(FoldedNames, AMigrationThatRenamesAFontKeepsItsFoldedCopy)
{
    const auto file = glyphora::testing::makeTempDir("folded") / "library.sqlite";
    glyphora::testing::makeOldLibrary(file, 12, [](Database& db) {
        auto font = foldedNamesFont("f", "Old Name");
        db.add(font);
    });
    DatabaseConfiguration configuration;
    configuration.file = file;
    configuration.migration = [](SchemaMigration& migration, std::int64_t) {
        migration.enumerateObjects("ManagedFont", [](const SchemaMigration::Object*, SchemaMigration::Object* font) {
            font->setValue("designer", std::string("Émile"));
        });
    };
    auto db = Database::open(configuration);
    expectFoldedMatches(*db, "designer", "emile", {"f"});
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("designer", Op::containsCaseInsensitive, "old")),
              std::set<std::string>{});
}

namespace {

struct NamedFont {
    const char* id;
    const char* name;
    const char* displayName;
};

// Names whose case-insensitive equality differs from the equality of their
// folded copies: accents, a decomposed accent, letters that fold to two, and
// a sign that folds to an ASCII letter.
const std::vector<NamedFont> caseFixtures = {
    {"plain", "Family1250-Style2", "Family 1250 Style 2"},
    {"accent", "Elan-Bold", "\xC3\x89lan Bold"},            // "Élan Bold"
    {"decomposed", "E\xCC\x81lan", "Decomposed"},           // "E" + U+0301
    {"sharp", "Strasse", "Stra\xC3\x9F" "e"},               // "Straße"
    {"kelvin", "\xE2\x84\xAA" "elvin", "Kelvin Sign"},      // U+212A, which folds to "k"
    {"greek", "\xE1\xBE\xB3", "Alpha Ypogegrammeni"},       // U+1FB3, which folds to "\u03B1\u03B9"
};

std::shared_ptr<Database> caseFixtureLibrary(const std::shared_ptr<Database>& db)
{
    db->write([&] {
        for (const auto& fixture : caseFixtures) {
            ManagedFont font;
            font.id = fixture.id;
            font.name = fixture.name;
            font.displayName = fixture.displayName;
            db->add(font);
        }
    });
    return db;
}

// The ids that the in-memory evaluation of the predicate selects among the fixtures.
std::set<std::string> evaluatedIds(const StorePredicate& predicate)
{
    std::set<std::string> ids;
    for (const auto& fixture : caseFixtures) {
        const bool selected = predicate.evaluate([&](const std::string& keyPath) -> std::vector<PredicateScalar> {
            if (keyPath == "name")
                return {std::string(fixture.name)};
            if (keyPath == "displayName")
                return {std::string(fixture.displayName)};
            return {};
        });
        if (selected)
            ids.insert(fixture.id);
    }
    return ids;
}

// The lookup of a requested name: its PostScript name or its display name, any case.
StorePredicate requestedName(const std::string& name)
{
    return StorePredicate::anyOf({StorePredicate::compare("name", Op::equalCaseInsensitive, name),
                                  StorePredicate::compare("displayName", Op::equalCaseInsensitive, name)});
}

} // namespace

TEST(FoldedNames, CaseInsensitiveEqualityKeepsItsMatchesWhenTheFoldedCopyNarrowsIt)
{
    auto db = caseFixtureLibrary(glyphora::testing::scratchDatabase());
    struct Case {
        const char* keyPath;
        std::string term;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"name", "FAMILY1250-STYLE2", {"plain"}},
        {"name", "family1250-style2", {"plain"}},
        {"displayName", "family 1250 STYLE 2", {"plain"}},
        {"name", "Family1250-Style", {}},
        {"name", "", {}},
        // Accents are not case: the folded copies agree, the names do not.
        {"name", "\xC3\xA9lan-bold", {}},
        {"displayName", "elan bold", {}},
        {"displayName", "\xC3\xA9LAN BOLD", {"accent"}},
        {"name", "elan", {}},
        {"name", "E\xCC\x81LAN", {"decomposed"}},
        {"name", "\xC3\x89lan", {}},
        // Letters that fold to two, either way round.
        {"name", "STRA\xC3\x9F" "E", {"sharp"}},
        {"displayName", "STRASSE", {"sharp"}},
        {"name", "KELVIN", {"kelvin"}},
        {"name", "\xCE\xB1\xCE\xB9", {"greek"}},
        {"name", "\xCE\x91\xCE\x99", {"greek"}},
    };
    for (const auto& c : cases) {
        const auto predicate = StorePredicate::compare(c.keyPath, Op::equalCaseInsensitive, c.term);
        SCOPED_TRACE(predicate.description());
        EXPECT_EQ(evaluatedIds(predicate), c.expected);
        EXPECT_EQ(foldedSearchIds(*db, predicate), c.expected);
        // Two-valued under NOT: every other font, never a row lost to NULL.
        std::set<std::string> others;
        for (const auto& fixture : caseFixtures)
            if (!c.expected.count(fixture.id))
                others.insert(fixture.id);
        EXPECT_EQ(foldedSearchIds(*db, StorePredicate::negation(predicate)), others);
    }
    EXPECT_EQ(foldedSearchIds(*db, requestedName("straSSe")), std::set<std::string>{"sharp"});
    EXPECT_EQ(foldedSearchIds(*db, requestedName("kelvin sign")), std::set<std::string>{"kelvin"});
}

TEST(FoldedNames, ANameLookupSearchesTheFoldedCopiesIndexes)
{
    auto db = caseFixtureLibrary(glyphora::testing::scratchDatabase());
    const std::string plan = glyphora::testing::fontQueryPlan(db->file(), requestedName("family1250-style2"));
    EXPECT_NE(plan.find("USING INDEX font_name:folded"), std::string::npos) << plan;
    EXPECT_NE(plan.find("USING INDEX font_displayName:folded"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN o"), std::string::npos) << plan;
}

TEST(FoldedNames, ALibraryWithoutTheFoldedCopiesIndexesGetsThemWhenOpened)
{
    const auto file = glyphora::testing::makeTempDir("folded") / "library.sqlite";
    glyphora::testing::makeOldLibrary(
        file, LibrarySchema::version,
        [](Database& db) {
            for (const auto& fixture : caseFixtures) {
                ManagedFont font;
                font.id = fixture.id;
                font.name = fixture.name;
                font.displayName = fixture.displayName;
                db.add(font);
            }
        },
        "DROP INDEX \"font_name:folded\"; DROP INDEX \"font_displayName:folded\";");
    ASSERT_NE(glyphora::testing::fontQueryPlan(file, requestedName("strasse")).find("SCAN o"), std::string::npos);

    DatabaseConfiguration configuration;
    configuration.file = file;
    auto db = Database::open(configuration);
    EXPECT_EQ(glyphora::testing::fontQueryPlan(file, requestedName("strasse")).find("SCAN o"), std::string::npos);
    EXPECT_EQ(foldedSearchIds(*db, requestedName("STRASSE")), std::set<std::string>{"sharp"});
    // An index is no change of format: older versions of the program still open the file.
    EXPECT_EQ(glyphora::testing::userVersion(file), LibrarySchema::version);
}

namespace {

// Fonts whose names a word search looks up in the search table: accents,
// a letter that folds to two, a quote, a long note.
std::shared_ptr<Database> wordFixtureLibrary(const std::shared_ptr<Database>& db)
{
    db->write([&] {
        auto add = [&](const char* id, const char* name, const char* notes) {
            auto font = foldedNamesFont(id, name);
            font.notes = notes;
            db->add(font);
        };
        add("accent", "\xC3\x89lan-Bold", "");                         // "Élan-Bold"
        add("sharp", "Stra\xC3\x9F" "e-Regular", "");                  // "Straße-Regular"
        add("quote", "Say \"Hi\" Display", "");
        add("noted", "Plain-Regular", "Bought in 2019 for the Elan posters, then \"hi\" again");
        add("syntax", "Face NEAR(a b) OR c*", "");
    });
    return db;
}

const char* const wordFixtureIds[] = {"accent", "sharp", "quote", "noted", "syntax"};

} // namespace

TEST(WordSearch, AWordFindsWhatTheFoldedComparisonFinds)
{
    auto db = wordFixtureLibrary(glyphora::testing::scratchDatabase());
    struct Case {
        const char* keyPath;
        std::string term;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"name", "elan", {"accent"}},
        {"name", "\xC3\xA9LAN-b", {"accent"}},
        {"displayName", "strasse", {"sharp"}},
        {"displayName", "STRA\xC3\x9F", {"sharp"}},
        {"name", "lan-bol", {"accent"}},
        {"notes", "elan poster", {"noted"}},
        {"notes", "2019", {"noted"}},
        // Quotes and the search table's own syntax are plain text.
        {"name", "\"hi\"", {"quote"}},
        {"notes", "\"hi\" again", {"noted"}},
        {"name", "\"hi\" display", {"quote"}},
        {"name", "near(a b)", {"syntax"}},
        {"name", "or c*", {"syntax"}},
        {"name", "c*", {"syntax"}},
        {"name", "near", {"syntax"}},
        {"name", "a OR", {}},
        // Fewer than three characters: read row by row, the same answers.
        {"name", "hi", {"quote"}},
        {"name", "\xC3\x89", {"accent", "sharp", "noted", "syntax"}},
        {"localizedDisplayName", "e-", {"sharp"}},
        {"notes", "zzz", {}},
    };
    for (const auto& c : cases) {
        const auto predicate = StorePredicate::compare(c.keyPath, Op::containsCaseInsensitive, c.term);
        SCOPED_TRACE(predicate.description());
        std::set<std::string> evaluated;
        for (const char* id : wordFixtureIds) {
            const auto font = db->objectForPrimaryKey<ManagedFont>(id);
            if (predicate.evaluate([&](const std::string& keyPath) -> std::vector<PredicateScalar> {
                    if (keyPath == "notes")
                        return {font->notes};
                    if (keyPath == "name")
                        return {font->name};
                    if (keyPath == "displayName")
                        return {font->displayName};
                    return {font->localizedDisplayName.value_or("")};
                }))
                evaluated.insert(id);
        }
        EXPECT_EQ(evaluated, c.expected);
        EXPECT_EQ(foldedSearchIds(*db, predicate), c.expected);
        // Two-valued under NOT.
        std::set<std::string> others;
        for (const char* id : wordFixtureIds)
            if (!c.expected.count(id))
                others.insert(id);
        EXPECT_EQ(foldedSearchIds(*db, StorePredicate::negation(predicate)), others);
    }
}

TEST(WordSearch, TheSearchTableFollowsDeletionsAndRenames)
{
    auto db = wordFixtureLibrary(glyphora::testing::scratchDatabase());
    const auto words = [&](const std::string& term) {
        return foldedSearchIds(*db, StorePredicate::compare("name", Op::containsCaseInsensitive, term));
    };
    db->write([&] {
        db->remove<ManagedFont>(db->objectForPrimaryKey<ManagedFont>("accent")->key);
        // A change of something else leaves the name's entry as it was.
        db->modify<ManagedFont>(db->objectForPrimaryKey<ManagedFont>("sharp")->key,
                                [](ManagedFont& font) { font.weight = 0.4; });
        db->modify<ManagedFont>(db->objectForPrimaryKey<ManagedFont>("quote")->key,
                                [](ManagedFont& font) { font.name = "Elan Quoted"; });
    });
    EXPECT_EQ(words("elan"), std::set<std::string>{"quote"});
    EXPECT_EQ(words("strasse"), std::set<std::string>{"sharp"});
    EXPECT_EQ(words("say"), std::set<std::string>{});
    // A new font takes no entry of a deleted one, even where its key is reused.
    db->write([&] {
        auto late = foldedNamesFont("late", "Latecomer");
        db->add(late);
    });
    EXPECT_EQ(words("elan"), std::set<std::string>{"quote"});
    EXPECT_EQ(words("latecomer"), std::set<std::string>{"late"});
    const std::string plan = glyphora::testing::fontQueryPlan(
        db->file(), StorePredicate::compare("name", Op::containsCaseInsensitive, "latecomer"));
    EXPECT_NE(plan.find("SCAN font_search VIRTUAL TABLE"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN o"), std::string::npos) << plan;
    // The index agrees with the rows it was built from.
    sqlite::Connection raw(db->file(), sqlite::Connection::Mode::readWriteCreate);
    EXPECT_NO_THROW(raw.execute("INSERT INTO font_search(font_search, rank) VALUES ('integrity-check', 1)"));
}

TEST(WordSearch, ALibraryWithoutTheSearchTableGetsItFilledWhenOpened)
{
    const auto file = glyphora::testing::makeTempDir("words") / "library.sqlite";
    glyphora::testing::makeOldLibrary(
        file, LibrarySchema::version,
        [](Database& db) {
            auto font = foldedNamesFont("f", "\xC3\x96lm\xC3\xBChle Bold"); // "Ölmühle Bold"
            font.notes = "Ordered in spring";
            db.add(font);
        },
        dropSearchTable());
    ASSERT_FALSE(glyphora::testing::tablesOf(file).count("font_search"));

    DatabaseConfiguration configuration;
    configuration.file = file;
    auto db = Database::open(configuration);
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("name", Op::containsCaseInsensitive, "muhle")),
              std::set<std::string>{"f"});
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("notes", Op::containsCaseInsensitive, "spring")),
              std::set<std::string>{"f"});
    db->write([&] {
        auto light = foldedNamesFont("g", "Muhle Light");
        db->add(light);
    });
    EXPECT_EQ(foldedSearchIds(*db, StorePredicate::compare("name", Op::containsCaseInsensitive, "muhle")),
              (std::set<std::string>{"f", "g"}));
    EXPECT_EQ(glyphora::testing::userVersion(file), LibrarySchema::version);
}

namespace {

std::set<std::string> wordIds(Database& db, const std::string& word)
{
    return foldedSearchIds(db, StorePredicate::compare("name", Op::containsCaseInsensitive, word));
}

// FTS5's own check of the index against the rows it was built from; throws when they disagree.
void checkSearchIndex(const std::filesystem::path& file)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    raw.execute("INSERT INTO font_search(font_search, rank) VALUES ('integrity-check', 1)");
}

std::int64_t pauseRows(const std::filesystem::path& file)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readOnly);
    return std::get<std::int64_t>(raw.queryValue("SELECT count(*) FROM font_search_pause"));
}

} // namespace

// A write that pauses the index: faces added meanwhile go in when it resumes,
// whatever became of them in between (renamed, deleted), and faces indexed
// before are kept in step all along. The index agrees with the rows after.
TEST(WordSearch, PausedFacesGoIntoTheIndexAsTheyAreWhenItResumes)
{
    auto db = glyphora::testing::scratchDatabase();
    db->write([&] {
        for (const char* name : {"Earlier Serif", "Earlier Doomed"}) {
            auto font = foldedNamesFont(name, name);
            db->add(font);
        }
    });
    db->write([&] {
        db->pauseSearchIndex<ManagedFont>();
        for (const char* name : {"Paused Sans", "Paused Renamed", "Paused Doomed"}) {
            auto font = foldedNamesFont(name, name);
            db->add(font);
        }
        auto renamed = *db->objectForPrimaryKey<ManagedFont>(std::string("Paused Renamed"));
        renamed.name = "Paused Mono";
        db->update(renamed);
        db->remove<ManagedFont>(db->objectForPrimaryKey<ManagedFont>(std::string("Paused Doomed"))->key);
        auto earlier = *db->objectForPrimaryKey<ManagedFont>(std::string("Earlier Serif"));
        earlier.name = "Earlier Slab";
        db->update(earlier);
        db->remove<ManagedFont>(db->objectForPrimaryKey<ManagedFont>(std::string("Earlier Doomed"))->key);
        EXPECT_EQ(wordIds(*db, "paused"), std::set<std::string>{}); // not in the index yet
        db->resumeSearchIndex<ManagedFont>();
    });
    EXPECT_EQ(wordIds(*db, "paused"), (std::set<std::string>{"Paused Sans", "Paused Renamed"}));
    EXPECT_EQ(wordIds(*db, "mono"), std::set<std::string>{"Paused Renamed"});
    EXPECT_EQ(wordIds(*db, "renamed"), std::set<std::string>{});
    EXPECT_EQ(wordIds(*db, "earlier"), std::set<std::string>{"Earlier Serif"});
    EXPECT_EQ(wordIds(*db, "slab"), std::set<std::string>{"Earlier Serif"});
    EXPECT_EQ(wordIds(*db, "doomed"), std::set<std::string>{});
    EXPECT_NO_THROW(checkSearchIndex(db->file()));
    EXPECT_EQ(pauseRows(db->file()), 0);
}

// A pause never outlives its write: one that commits without resuming
// resumes first, one that fails takes its pause with it; either way the
// next faces of any connection are indexed as they are added.
TEST(WordSearch, APauseEndsWithItsWrite)
{
    auto db = glyphora::testing::scratchDatabase();
    db->write([&] {
        db->pauseSearchIndex<ManagedFont>();
        auto font = foldedNamesFont("committed", "Committed Grotesk");
        db->add(font);
    });
    EXPECT_EQ(wordIds(*db, "grotesk"), std::set<std::string>{"committed"});
    EXPECT_THROW(db->write([&] {
        db->pauseSearchIndex<ManagedFont>();
        auto font = foldedNamesFont("failed", "Failed Grotesk");
        db->add(font);
        throw std::runtime_error("the write fails");
    }),
                 std::runtime_error);
    db->write([&] {
        auto font = foldedNamesFont("later", "Later Grotesk");
        db->add(font);
    });
    EXPECT_EQ(wordIds(*db, "grotesk"), (std::set<std::string>{"committed", "later"}));
    EXPECT_EQ(pauseRows(db->file()), 0);
    EXPECT_NO_THROW(checkSearchIndex(db->file()));
}

// A library of the version before the pause (its triggers index every row
// at once, and it has no pause table) gets the pausing triggers when it is
// opened, keeps its index, and indexes paused faces from then on.
TEST(WordSearch, ALibraryOfThePreviousVersionGetsThePausingTriggers)
{
    const auto file = glyphora::testing::makeTempDir("words") / "library.sqlite";
    const std::string search = "\"font_search\"";
    const std::string names = "\"name:folded\", \"displayName:folded\", \"localizedDisplayName:folded\", "
                              "\"notes:folded\"";
    auto values = [&](const char* row) {
        return std::string(row) + ".\"_key\", " + row + ".\"name:folded\", " + row + ".\"displayName:folded\", " +
               row + ".\"localizedDisplayName:folded\", " + row + ".\"notes:folded\"";
    };
    const std::string insertNew = "INSERT INTO " + search + "(rowid, " + names + ") VALUES (" + values("new") + "); ";
    const std::string deleteOld = "INSERT INTO " + search + "(" + search + ", rowid, " + names +
                                  ") VALUES ('delete', " + values("old") + "); ";
    // The triggers as that version made them.
    const std::string previousTriggers =
        "DROP TRIGGER font_search_insert; DROP TRIGGER font_search_delete; DROP TRIGGER font_search_update; "
        "DROP TABLE font_search_pause; "
        "CREATE TRIGGER font_search_insert AFTER INSERT ON font BEGIN " + insertNew + "END; "
        "CREATE TRIGGER font_search_delete AFTER DELETE ON font BEGIN " + deleteOld + "END; "
        "CREATE TRIGGER font_search_update AFTER UPDATE ON font WHEN old.\"name:folded\" IS NOT "
        "new.\"name:folded\" BEGIN " + deleteOld + insertNew + "END;";
    glyphora::testing::makeOldLibrary(
        file, LibrarySchema::version - 1,
        [](Database& db) {
            auto font = foldedNamesFont("old", "Stored Antiqua");
            db.add(font);
        },
        previousTriggers);
    ASSERT_FALSE(glyphora::testing::tablesOf(file).count("font_search_pause"));

    DatabaseConfiguration configuration;
    configuration.file = file;
    auto db = Database::open(configuration);
    EXPECT_EQ(glyphora::testing::userVersion(file), LibrarySchema::version);
    EXPECT_TRUE(glyphora::testing::tablesOf(file).count("font_search_pause"));
    EXPECT_EQ(wordIds(*db, "antiqua"), std::set<std::string>{"old"});
    db->write([&] {
        db->pauseSearchIndex<ManagedFont>();
        auto font = foldedNamesFont("new", "Paused Antiqua");
        db->add(font);
        auto old = *db->objectForPrimaryKey<ManagedFont>(std::string("old"));
        old.name = "Renamed Fraktur";
        db->update(old);
    });
    EXPECT_EQ(wordIds(*db, "antiqua"), std::set<std::string>{"new"});
    EXPECT_EQ(wordIds(*db, "fraktur"), std::set<std::string>{"old"});
    EXPECT_NO_THROW(checkSearchIndex(file));
}
