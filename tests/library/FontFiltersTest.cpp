// The name, feature and tag filters select the same fonts when the store runs
// their predicates as SQL and when the predicates are evaluated in memory.

#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "library/FontFilters.h"
#include "library/NameFilter.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace glyphora;

namespace {

using FilterIds = std::set<std::string>;
using FilterValues = std::vector<PredicateScalar>;

struct FilterFont {
    std::string id, name, displayName;
    std::optional<std::string> localizedDisplayName, family, familyLocalized, designer;
    std::vector<std::string> features;
};

// Names chosen so that word order, scope, prefix, suffix, accents, capitals
// and the characters SQL patterns treat specially all tell fonts apart.
const std::vector<FilterFont> filterFonts = {
    {"sans", "OpenSans-Bold", "Open Sans Bold", std::nullopt, "Open Sans", std::nullopt, "Ann Smith", {"liga"}},
    {"serif", "NotoSerif-Regular", "Noto Serif", "Noto Serif Régulier", "Noto Serif", std::nullopt, std::nullopt,
     {"smcp"}},
    {"ecole", "Ecole-Regular", "École", std::nullopt, "École Pro", "Ecole", std::nullopt, {"liga", "smcp"}},
    {"pct", "Pct_100%", "100% Type", std::nullopt, std::nullopt, std::nullopt, "Bo_b", {}},
    {"bold", "Bold", "Bold", std::nullopt, "Open", std::nullopt, std::nullopt, {"kern"}},
};

class FontFilters : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db = Database::open(glyphora::testing::scratchConfiguration("library.sqlite", "filters"));
        db->write([] {
            for (const auto& f : filterFonts) {
                ManagedFont font;
                font.id = f.id;
                font.name = f.name;
                font.displayName = f.displayName;
                font.localizedDisplayName = f.localizedDisplayName;
                font.designer = f.designer;
                if (f.family) {
                    ManagedFamily family;
                    family.name = *f.family;
                    family.localizedName = f.familyLocalized;
                    font.family = db->add(family);
                }
                keys[f.id] = db->add(font);
                for (const auto& name : f.features) {
                    ManagedFeature feature{0, name};
                    db->appendToList(ManagedFont::features, font.key, db->addOrUpdate(feature));
                }
            }
        });
    }
    static void TearDownTestSuite() { db.reset(); }

    static FilterIds inStore(const StorePredicate& predicate)
    {
        FilterIds ids;
        for (const auto& font : db->objects<ManagedFont>({predicate}))
            ids.insert(font.id);
        return ids;
    }

    static FilterIds inMemory(const StorePredicate& predicate)
    {
        auto optional = [](const std::optional<std::string>& v) { return v ? PredicateScalar(*v) : PredicateScalar(); };
        FilterIds ids;
        for (const auto& f : filterFonts) {
            std::map<std::string, FilterValues> values{
                {"name", {f.name}},
                {"displayName", {f.displayName}},
                {"localizedDisplayName", {optional(f.localizedDisplayName)}},
                {"family.name", {optional(f.family)}},
                {"family.localizedName", {optional(f.familyLocalized)}},
                {"manufacturer", {PredicateScalar()}},
                {"designer", {optional(f.designer)}},
                {"notes", {std::string()}},
                {"features.name", FilterValues(f.features.begin(), f.features.end())},
            };
            if (predicate.evaluate([&](const std::string& path) { return values.at(path); }))
                ids.insert(f.id);
        }
        return ids;
    }

    static void expectSelects(const StorePredicate& predicate, const FilterIds& expected, const std::string& what)
    {
        EXPECT_EQ(inStore(predicate), expected) << "in the store: " << what << "\n" << predicate.description();
        EXPECT_EQ(inMemory(predicate), expected) << "in memory: " << what << "\n" << predicate.description();
    }

    static inline std::shared_ptr<Database> db;
    static inline std::map<std::string, ObjectKey> keys;
};

const FilterIds everyFilterFont = {"sans", "serif", "ecole", "pct", "bold"};

} // namespace

TEST_F(FontFilters, NameFilterTextsSelectTheSameFontsInTheStoreAndInMemory)
{
    const std::set<SearchOption> names{SearchOption::name}, family{SearchOption::family};
    struct Case {
        std::string text;
        std::set<SearchOption> scopes;
        FilterIds expected;
    };
    const std::vector<Case> cases = {
        {"bold", {}, {"sans", "bold"}},
        {"serif", names, {"serif"}},
        // Each word in one of the names, not necessarily the same one or in order.
        {"bold open", names, {"sans"}},
        {"régulier noto", names, {"serif"}},
        {"   ", names, everyFilterFont},
        // The family scope compares the whole text, space included.
        {"open sans", family, {"sans"}},
        {"sans open", family, {}},
        {"ecole", family, {"ecole"}},
        // Quotes: a prefix, a suffix, the whole name.
        {"\"open", names, {"sans"}},
        {"\"bold", names, {"bold"}},
        {"bold\"", names, {"sans", "bold"}},
        {"regular\"", names, {"serif", "ecole"}},
        {"\"bold\"", names, {"bold"}},
        {"\"open sans\"", family, {"sans"}},
        {"\"open\"", family, {"bold"}},
        // Two quotes compare with the empty text, which no name equals.
        {"\"\"", names, {}},
        // Accented capitals and plain lower case find each other.
        {"ÉCOLE", names, {"ecole"}},
        {"\"ecole\"", names, {"ecole"}},
        {"NOTO SERIF RÉGULIER", names, {"serif"}},
        // Pattern characters of SQL are plain text.
        {"%", names, {"pct"}},
        {"_", names, {"pct"}},
        {"\"100%", names, {"pct"}},
        {"o_b", {SearchOption::designer}, {"pct"}},
        {"o_b\"", {SearchOption::designer}, {"pct"}},
        {"ann", {SearchOption::designer}, {"sans"}},
        {"ann", {SearchOption::designer, SearchOption::family}, {"sans"}},
        {"open", {SearchOption::name, SearchOption::family}, {"sans", "bold"}},
    };
    for (const auto& c : cases) {
        auto filter = NameFilter::make(c.text, c.scopes);
        ASSERT_TRUE(filter) << c.text;
        expectSelects(filter->predicate(), c.expected, c.text);
    }
}

TEST_F(FontFilters, TextsWithoutATermMakeNoNameFilter)
{
    EXPECT_FALSE(NameFilter::make("", {}));
    EXPECT_FALSE(NameFilter::make("\"", {SearchOption::family}));
}

TEST_F(FontFilters, ExactNameIgnoresCaseButNotAccentsAfterTrimming)
{
    expectSelects(NameFilter::exactNamePredicate("  open sans bold\n"), {"sans"}, "display name");
    expectSelects(NameFilter::exactNamePredicate("\tOPENSANS-BOLD "), {"sans"}, "name");
    expectSelects(NameFilter::exactNamePredicate("\u00A0Open Sans Bold\u2028"), {"sans"}, "no-break space, line separator");
    expectSelects(NameFilter::exactNamePredicate("\u3000OpenSans-Bold\u2029"), {"sans"}, "ideographic space, paragraph separator");
    expectSelects(NameFilter::exactNamePredicate("ecole"), {}, "accents count");
    expectSelects(NameFilter::exactNamePredicate("école"), {"ecole"}, "same accents");
}

TEST_F(FontFilters, FeatureAndTagFiltersSelectByTheirLists)
{
    expectSelects(FeatureFilter("liga", false).predicate(), {"sans", "ecole"}, "liga");
    expectSelects(FeatureFilter("liga", true).predicate(), {"serif", "pct", "bold"}, "no liga");
    expectSelects(AnyFeatureFilter({"kern", "smcp"}).predicate(), {"serif", "ecole", "bold"}, "kern or smcp");
    expectSelects(AnyFeatureFilter({}).predicate(), {}, "no features");
    expectSelects(TagsFilter({}).predicate(), {}, "no tags");
    expectSelects(QueryFilter(StorePredicate::truePredicate()).predicate(), everyFilterFont, "everything");
}

TEST(FontFilterValues, CompareAndHashByTheirFields)
{
    EXPECT_NE(FeatureFilter("liga", false), FeatureFilter("liga", true));
    EXPECT_EQ(FeatureFilter("liga", true), FeatureFilter("liga", true));
    EXPECT_NE(std::hash<FeatureFilter>()(FeatureFilter("liga", false)),
              std::hash<FeatureFilter>()(FeatureFilter("liga", true)));
    EXPECT_EQ(std::hash<AnyFeatureFilter>()(AnyFeatureFilter({"a", "b"})),
              std::hash<AnyFeatureFilter>()(AnyFeatureFilter({"a", "b"})));
    EXPECT_NE(AnyFeatureFilter({"a", "b"}), AnyFeatureFilter({"b", "a"}));

    for (auto property : {NameFilter::Property::name, NameFilter::Property::familyName,
                          NameFilter::Property::localizedFamilyName, NameFilter::Property::notes})
        EXPECT_EQ(NameFilter::property(NameFilter::rawValue(property)), property);
    EXPECT_EQ(NameFilter::rawValue(NameFilter::Property::localizedFamilyName), "family.localizedName");
    EXPECT_FALSE(NameFilter::property("family"));
    EXPECT_FALSE(NameFilter::property("tags.name"));
}
