// The queries of the search field, the filter bar, the sidebar's tags and the
// views' activation badges, as the store plans them: each must look its rows
// up through an index, so that a change of filter stays quick over a large
// library. A test fails when an index stops being used (a wrapper around an
// indexable comparison, an OR with an unindexed column...). The fonts they
// find are checked too: a faster query must find the same fonts.

#include "LibraryTestSupport.h"
#include "QueryPlanSupport.h"

#include "library/FontFilters.h"
#include "library/NameFilter.h"
#include "library/Tag.h"
#include "parsing/FontTrait.h"
#include "foundation/FontLanguage.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

struct FilterWorld {
    testing::LibraryFixture f;
    std::vector<std::string> ids;

    FilterWorld()
    {
        auto& db = *f.database;
        db.write([&] {
            ManagedFeature ligatures;
            ligatures.name = "liga";
            db.add(ligatures);
            ManagedLanguage german, welsh;
            german.name = "de";
            welsh.name = "cy";
            db.add(german);
            db.add(welsh);
            ManagedTag clients("Clients", true, std::nullopt);
            db.add(clients);
            ManagedTag clientsSub("Clients/Acme", true, std::nullopt);
            db.add(clientsSub);
            ManagedTag active(Tag::active().id(), false, std::nullopt);
            db.add(active);
            struct Face {
                const char* id;
                const char* name;
                const char* notes;
                double weight;
                std::vector<ObjectKey> tags;
                bool ligatures;
            };
            const Face faces[] = {
                {"a", "Face012-Regular", "", 0.0, {clients.key}, true},
                {"b", "Face0123-Bold", "face012 in the notes", 0.3, {active.key}, false},
                {"c", "Other-Bold", "", 0.3, {clientsSub.key, active.key}, true},
                {"d", "Other-Black", "Face012 too", 0.7, {}, false},
                {"e", "Face01-Light", "", -0.3, {}, false},
            };
            for (const Face& face : faces) {
                ManagedFont font;
                font.id = face.id;
                font.name = face.name;
                font.displayName = face.name;
                font.notes = face.notes;
                font.weight = face.weight;
                db.add(font);
                for (ObjectKey tag : face.tags)
                    db.appendToList(ManagedFont::tags, font.key, tag);
                if (face.ligatures)
                    db.appendToList(ManagedFont::features, font.key, ligatures.key);
                // Welsh beside German on the faces with ligatures, German alone on the others.
                db.appendToList(ManagedFont::languages, font.key,
                                face.ligatures ? std::vector<ObjectKey>{german.key, welsh.key}
                                               : std::vector<ObjectKey>{german.key});
                ids.push_back(face.id);
            }
        });
    }

    std::set<std::string> found(const StorePredicate& predicate)
    {
        std::set<std::string> matching;
        for (const ManagedFont& font : f.database->objects<ManagedFont>({predicate}))
            matching.insert(font.id);
        return matching;
    }
};

bool has(const std::string& plan, const std::string& step) { return plan.find(step) != std::string::npos; }

} // namespace

TEST(FilterQueryPlans, FiltersLookTheirFontsUpThroughIndexes)
{
    FilterWorld world;
    const auto names = [](const std::string& text) {
        return NameFilter::make(text, {SearchOption::name, SearchOption::notes})->predicate();
    };
    struct Case {
        const char* name;
        StorePredicate predicate;
        std::vector<SortDescriptor> order;
        std::vector<std::string> steps;    // each somewhere in the plan
        std::vector<std::string> refused;  // none anywhere in it
        std::set<std::string> fonts;
    };
    const std::vector<SortDescriptor> byName{{"name", true}};
    const Case cases[] = {
        // Each of the four names through its folded copy's index, joined.
        {"a quoted prefix",
         names("\"face012"),
         byName,
         {"MULTI-INDEX OR", "INDEX font_name:folded", "INDEX font_displayName:folded",
          "INDEX font_localizedDisplayName:folded", "INDEX font_notes:folded"},
         {"SCAN o"},
         {"a", "b", "d"}},
        // A word: the four names in one lookup of the search table's trigram
        // index; only the few fonts found are read and sorted.
        {"a name word",
         names("face012"),
         byName,
         {"SCAN font_search VIRTUAL TABLE", "SEARCH o USING INTEGER PRIMARY KEY"},
         {"SCAN o"},
         {"a", "b", "d"}},
        // Accents and case fold away before the lookup; two words are both looked up.
        {"two words, one with an accent", names("F\xC3\x81" "CE0 bold"), byName,
         {"SCAN font_search VIRTUAL TABLE"}, {"SCAN o"}, {"b"}},
        // A term of two characters has no trigram: it reads every font, and
        // still finds the same fonts as anywhere else.
        {"a word too short to look up", names("01"), byName, {}, {}, {"a", "b", "d", "e"}},
        {"an exact name", NameFilter::exactNamePredicate("other-bold"), byName,
         {"INDEX font_name:folded", "INDEX font_displayName:folded"}, {"SCAN o"}, {"c"}},
        // A tag and its subtags: the tag by its name's index, its fonts by the
        // join table's index of targets; the join table is never read whole.
        {"a tag token", Tag::custom("Clients").predicate(), byName,
         {"USING COVERING INDEX tag_name (name=?)", "USING COVERING INDEX tag_name (name>? AND name<?)",
          "font_tag_target (tag=?)"},
         {"SCAN o", "SCAN j1", "SCAN j2", "SCAN t1", "SCAN t2"},
         {"a", "c"}},
        {"the active fonts", Tag::active().predicate(), byName, {"font_tag_target (tag=?)"},
         {"SCAN o", "SCAN j1", "SCAN j2", "SCAN t1", "SCAN t2"}, {"b", "c"}},
        {"a feature", FeatureFilter("liga", false).predicate(), byName, {"font_feature_target (feature=?)"},
         {"SCAN o", "SCAN j1"}, {"a", "c"}},
        // A language: its key by the name's index, once; its fonts in one
        // read of the faces' packed languages, never of the fonts' table.
        {"a language", FontLanguage("cy").predicate(), byName,
         {"SCAN j1", "SEARCH t1 USING COVERING INDEX sqlite_autoindex_language_1 (name=?)",
          "SEARCH o USING INTEGER PRIMARY KEY (rowid=?)"},
         {"SCAN o", "SCAN t1"}, {"a", "c"}},
        // A language beside a tag: the tag's fonts through its index, each
        // tested on its own packed languages; the packed rows are never read whole.
        {"a language beside a tag",
         StorePredicate::allOf({FontLanguage("cy").predicate(), Tag::custom("Clients").predicate()}), byName,
         {"font_tag_target (tag=?)", "SEARCH j1 USING"}, {"SCAN o", "SCAN j1"}, {"a", "c"}},
        // A trait reads every font, in the order's own index: nothing to sort.
        {"a trait in name order", FontTrait::Weight(FontTrait::Weight::bold).predicate(), byName,
         {"USING INDEX font_name"}, {"TEMP B-TREE"}, {"b", "c"}},
        // A word beside a tag and a feature: the fonts come from the lists'
        // indexes and each is tested for the word; the search table, which
        // would hand over every font holding a common word first, is left out.
        {"a word beside a tag and a feature",
         StorePredicate::allOf({names("face"), FeatureFilter("liga", false).predicate(),
                                Tag::custom("Clients").predicate()}),
         byName,
         {"font_feature_target (feature=?)", "font_tag_target (tag=?)", "SEARCH o USING INTEGER PRIMARY KEY"},
         {"font_search", "SCAN o"},
         {"a"}},
        // Beside a test that reads each font anyway, the word is still looked up.
        {"a word beside a trait", StorePredicate::allOf({names("face"), FontTrait::Weight(FontTrait::Weight::bold).predicate()}),
         byName, {"SCAN font_search VIRTUAL TABLE", "SEARCH o USING INTEGER PRIMARY KEY"}, {"SCAN o"}, {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plan = glyphora::testing::fontQueryPlan(world.f.database->file(), c.predicate, c.order);
        for (const std::string& step : c.steps)
            EXPECT_TRUE(has(plan, step)) << step << " in\n" << plan;
        for (const std::string& step : c.refused)
            EXPECT_FALSE(has(plan, step)) << step << " in\n" << plan;
        EXPECT_EQ(world.found(c.predicate), c.fonts);
    }
}

// The planner drives an AND from the first list it meets, and cannot tell a
// list of every font from one of two: the list with the fewest fonts comes
// first whatever the order the filters were chosen in, and a tag with its
// subtags is one list that can drive.
TEST(FilterQueryPlans, AnAndOfListsStartsFromTheListWithTheFewestFonts)
{
    FilterWorld world;
    auto& db = *world.f.database;
    db.write([&] {
        ManagedFeature kerning;
        kerning.name = "kern";
        db.add(kerning);
        for (const ManagedFont& font : db.objects<ManagedFont>())
            db.appendToList(ManagedFont::features, font.key, kerning.key);
    });
    const StorePredicate kern = FeatureFilter("kern", false).predicate();
    const StorePredicate clients = Tag::custom("Clients").predicate();
    const StorePredicate bold = FontTrait::Weight(FontTrait::Weight::bold).predicate();
    const std::vector<SortDescriptor> byName{{"name", true}};
    struct Case {
        const char* name;
        StorePredicate predicate;
        std::set<std::string> fonts;
    };
    const Case cases[] = {
        {"the common feature first", StorePredicate::allOf({kern, clients}), {"a", "c"}},
        {"the tag first", StorePredicate::allOf({clients, kern}), {"a", "c"}},
        {"beside a trait", StorePredicate::allOf({kern, bold, clients}), {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plan = glyphora::testing::fontQueryPlan(db.file(), c.predicate, byName);
        const auto firstList = plan.find("LIST SUBQUERY");
        ASSERT_NE(firstList, std::string::npos) << plan;
        const auto tags = plan.find("tag_name", firstList), features = plan.find("font_feature_target", firstList);
        ASSERT_NE(tags, std::string::npos) << plan;
        EXPECT_LT(tags, features) << "the tag's fonts first in\n" << plan;
        EXPECT_TRUE(has(plan, "SEARCH o USING INTEGER PRIMARY KEY")) << plan;
        EXPECT_FALSE(has(plan, "SCAN o")) << plan;
        EXPECT_EQ(world.found(c.predicate), c.fonts);
    }
}

// A filtered list first reads the keys that match, in any order. A tag, a
// feature, a language or a word gives its keys from its own table through
// its index, without a read of the fonts.
TEST(FilterQueryPlans, MatchingKeysComeFromTheFiltersOwnTable)
{
    FilterWorld world;
    struct Case {
        const char* name;
        StorePredicate predicate;
        std::vector<std::string> steps;
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"a tag token", Tag::custom("Clients").predicate(),
         {"USING COVERING INDEX tag_name (name=?)", "font_tag_target (tag=?)"},
         {"font AS o", "SCAN o", "SCAN j1", "SCAN j2"}},
        {"a feature", FeatureFilter("liga", false).predicate(), {"font_feature_target (feature=?)"},
         {"SCAN o", "SCAN j1"}},
        {"a language", FontLanguage("cy").predicate(), {"SCAN j1", "sqlite_autoindex_language_1 (name=?)"},
         {"SCAN o", "SCAN t1"}},
        {"a name word", NameFilter::make("face012", {SearchOption::name})->predicate(),
         {"SCAN font_search VIRTUAL TABLE"}, {"SCAN o", "SEARCH o"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plan = glyphora::testing::fontKeysPlan(world.f.database->file(), c.predicate);
        ASSERT_FALSE(plan.empty());
        for (const std::string& step : c.steps)
            EXPECT_TRUE(has(plan, step)) << step << " in\n" << plan;
        for (const std::string& step : c.refused)
            EXPECT_FALSE(has(plan, step)) << step << " in\n" << plan;
    }
    // A trait, or a tag beside a trait, has no such select: the fonts are read.
    EXPECT_TRUE(glyphora::testing::fontKeysPlan(world.f.database->file(),
                                                FontTrait::Weight(FontTrait::Weight::bold).predicate())
                    .empty());
    EXPECT_TRUE(glyphora::testing::fontKeysPlan(
                    world.f.database->file(),
                    StorePredicate::allOf({Tag::custom("Clients").predicate(),
                                           FontTrait::Weight(FontTrait::Weight::bold).predicate()}))
                    .empty());
}

TEST(FilterQueryPlans, TheBadgesOfAFewRowsAreReadThroughTheirOwnTags)
{
    FilterWorld world;
    // Stored and unstored tags alike: each row's own tags through the join
    // table's owner index, never the set of every font that carries the tag.
    for (const StorePredicate& predicate :
         {StorePredicate::any("tags.name", Op::equal, Tag::active().id()), Tag::tempActive().predicate(),
          Tag::quickCollection().predicate()}) {
        SCOPED_TRACE(predicate.description());
        const std::string plan = glyphora::testing::fontRowsPlan(world.f.database->file(), predicate);
        EXPECT_TRUE(has(plan, "SEARCH o USING INTEGER PRIMARY KEY")) << plan;
        // The join table's own key: its elements clustered by owner.
        EXPECT_TRUE(has(plan, "USING PRIMARY KEY (font=?)")) << plan;
        EXPECT_FALSE(has(plan, "SCAN o")) << plan;
        EXPECT_FALSE(has(plan, "SCAN j1")) << plan;
        EXPECT_FALSE(has(plan, "SCAN j2")) << plan;
        EXPECT_FALSE(has(plan, "font_tag_target")) << plan;
    }

    std::vector<ObjectKey> keys;
    for (const std::string& id : world.ids)
        keys.push_back(world.f.font(id).key);
    const auto matching = world.f.database->keysMatchingEach<ManagedFont>(
        keys, {Tag::active().predicate(), Tag::custom("Clients").predicate()});
    ASSERT_EQ(matching.size(), 2u);
    auto idsOf = [&](const std::unordered_set<ObjectKey>& found) {
        std::set<std::string> matched;
        for (const std::string& id : world.ids)
            if (found.contains(world.f.font(id).key))
                matched.insert(id);
        return matched;
    };
    EXPECT_EQ(idsOf(matching[0]), (std::set<std::string>{"b", "c"}));
    EXPECT_EQ(idsOf(matching[1]), (std::set<std::string>{"a", "c"}));
    // A key that names no font matches nothing.
    EXPECT_TRUE(world.f.database->keysMatchingEach<ManagedFont>({987654}, {Tag::active().predicate()})[0].empty());
}

} // namespace glyphora
