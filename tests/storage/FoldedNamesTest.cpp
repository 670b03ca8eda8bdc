// The searched names are stored with a folded copy that the store's [cd]
// comparisons read: every write keeps the copy in step with the name, and a
// library made before the copies existed gets them filled when it is opened.

#include "OldLibrarySupport.h"
#include "StoreTestSupport.h"
#include "storage/LibrarySchema.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/SchemaMigration.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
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
    std::string dropCopies;
    for (const char* className : {"ManagedFont", "ManagedFamily"}) {
        const ClassSchema& cls = LibrarySchema::shared().classNamed(className);
        for (const auto& column : cls.columns)
            if (column.folded)
                dropCopies += "ALTER TABLE " + sqlName(cls.table) + " DROP COLUMN " + sqlName(column.foldedName()) + ";";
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
