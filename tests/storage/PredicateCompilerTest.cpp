#include "StoreTestSupport.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace glyphora;
using glyphora::testing::failsWith;
using Op = StorePredicate::Operator;
using Ids = std::set<std::string>;
using Values = std::vector<PredicateScalar>;

namespace {

const std::string hostile = "Robert'); DROP TABLE font;--";
const std::int64_t big = std::int64_t{1} << 62;
const std::int64_t wght = 0x77676874, wdth = 0x77647468;

struct FontFixture {
    std::string id;
    std::string name;
    double weight;
    std::int64_t digest;
    std::optional<std::int64_t> digest2;
    std::optional<double> activated;
    std::optional<std::string> manufacturer;
    std::string notes;
    std::optional<std::string> family;
    std::optional<std::string> bookmark;
    std::vector<std::string> tags, languages, features;
    std::vector<std::int64_t> axes;
};

struct BookmarkFixture {
    std::string path;
    bool isExplicit;
};

struct TagFixture {
    std::string name;
    std::optional<std::string> parent;
    bool isOwnedByUser;
};

const std::vector<FontFixture> fontFixtures = {
    {"f1", "Alpha-Regular", 0.0, big, std::nullopt, std::nullopt, "Foundry", "", "Alpha", "/fonts/a.otf",
     {"Work"}, {"en", "fr"}, {"liga"}, {}},
    {"f2", "Alpha-Bold", 0.4, big + 1, 42, 1'700'000'000.0, std::nullopt, "Café au lait", "Alpha", "/fonts/a.otf",
     {"Work", "Work", "Work/Clients"}, {"en"}, {"liga", "smcp"}, {wght}},
    {"f3", "Beta Italic", -0.3, 7, 7, std::nullopt, "Maker", "say \"hi\" 100%_done", "Beta", "/fonts/ab/b.otf",
     {}, {}, {}, {wght, wdth}},
    {"f4", "Straße", 0.7, -5, std::nullopt, 1'600'000'000.0, "Foundry", "", std::nullopt, "/other/c.ttf",
     {"/fonts/linked"}, {"de"}, {}, {}},
    {"f5", hostile, 0.4, 0, std::nullopt, std::nullopt, "", "ÉCOLE", std::nullopt, std::nullopt, {hostile}, {"fr"},
     {"smcp"}, {}},
    {"f6", "ﬁne ＡＢＣ 日本", 1.0, 3, std::nullopt, std::nullopt, std::nullopt, "x", "Beta", std::nullopt,
     {"Work/Clients"}, {"en", "de"}, {}, {}},
};
const std::vector<BookmarkFixture> bookmarkFixtures = {
    {"/fonts/a.otf", true}, {"/fonts/ab/b.otf", false}, {"/other/c.ttf", true}};
const std::vector<TagFixture> tagFixtures = {
    {"Work", std::nullopt, true}, {"Work/Clients", "Work", true}, {"/fonts/linked", std::nullopt, false},
    {hostile, std::nullopt, true}, {"Orphan", std::nullopt, true}};
const std::vector<std::string> familyFixtures = {"Alpha", "Beta", "Gamma"};

PredicateScalar optional(const std::optional<std::string>& value)
{
    return value ? PredicateScalar(*value) : PredicateScalar();
}

// The library of the fixtures, stored, and the same library as key-path values in memory.
class PredicateWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db = glyphora::testing::scratchDatabase();
        db->write([] {
            for (const auto& name : familyFixtures) {
                ManagedFamily family;
                family.name = name;
                families[name] = db->add(family);
            }
            for (const auto& fixture : bookmarkFixtures) {
                ManagedBookmark bookmark;
                bookmark.id = bookmark.path = fixture.path;
                bookmark.isExplicit = fixture.isExplicit;
                bookmarks[fixture.path] = db->add(bookmark);
            }
            for (const auto& fixture : tagFixtures) {
                ManagedTag tag(fixture.name, fixture.isOwnedByUser,
                               fixture.parent ? Link<ManagedTag>(tags.at(*fixture.parent)) : Link<ManagedTag>());
                tags[fixture.name] = db->add(tag);
            }
            ManagedDirectory directory;
            directory.tag = tags.at("/fonts/linked");
            db->add(directory);
            for (const auto& fixture : fontFixtures) {
                ManagedFont font;
                font.id = fixture.id;
                font.name = fixture.name;
                font.weight = fixture.weight;
                font.digest = fixture.digest;
                font.digest2 = fixture.digest2;
                if (fixture.activated)
                    font.activated = stored::fromSeconds(*fixture.activated);
                font.manufacturer = fixture.manufacturer;
                font.notes = fixture.notes;
                if (fixture.family)
                    font.family = families.at(*fixture.family);
                if (fixture.bookmark)
                    font.bookmark = bookmarks.at(*fixture.bookmark);
                fonts[fixture.id] = db->add(font);
                for (const auto& tag : fixture.tags)
                    db->appendToList(ManagedFont::tags, font.key, tags.at(tag));
                for (const auto& name : fixture.languages) {
                    ManagedLanguage language{0, name};
                    db->appendToList(ManagedFont::languages, font.key, db->addOrUpdate(language));
                }
                for (const auto& name : fixture.features) {
                    ManagedFeature feature{0, name};
                    db->appendToList(ManagedFont::features, font.key, db->addOrUpdate(feature));
                }
                for (auto id : fixture.axes) {
                    ManagedVarAxis axis{0, id, ""};
                    db->appendToList(ManagedFont::variationAxes, font.key, db->addOrUpdate(axis));
                }
            }
        });
    }
    static void TearDownTestSuite() { db.reset(); }

    static std::map<std::string, Values> fontValues(const FontFixture& f)
    {
        auto linked = [](const std::optional<std::string>& name, const std::map<std::string, ObjectKey>& keys) {
            return name ? PredicateScalar(keys.at(*name)) : PredicateScalar();
        };
        std::map<std::string, Values> values{
            {"id", {f.id}},
            {"name", {f.name}},
            {"weight", {f.weight}},
            {"digest", {f.digest}},
            {"digest2", {f.digest2 ? PredicateScalar(*f.digest2) : PredicateScalar()}},
            {"activated", {f.activated ? PredicateScalar(*f.activated) : PredicateScalar()}},
            {"manufacturer", {optional(f.manufacturer)}},
            {"notes", {f.notes}},
            {"family", {linked(f.family, families)}},
            {"family.name", {optional(f.family)}},
            {"family.isCustom", {f.family ? PredicateScalar(false) : PredicateScalar()}},
            {"bookmark", {linked(f.bookmark, bookmarks)}},
            {"bookmark.path", {optional(f.bookmark)}},
            {"tags.@count", {static_cast<std::int64_t>(f.tags.size())}},
            {"languages.@count", {static_cast<std::int64_t>(f.languages.size())}},
            {"features.@count", {static_cast<std::int64_t>(f.features.size())}},
            {"variationAxes.@count", {static_cast<std::int64_t>(f.axes.size())}},
        };
        PredicateScalar isExplicit;
        for (const auto& b : bookmarkFixtures)
            if (f.bookmark == b.path)
                isExplicit = b.isExplicit;
        values["bookmark.isExplicit"] = {isExplicit};
        for (const auto& tag : f.tags) {
            values["tags"].push_back(tags.at(tag));
            values["tags.name"].push_back(tag);
            for (const auto& t : tagFixtures)
                if (t.name == tag)
                    values["tags.isOwnedByUser"].push_back(t.isOwnedByUser);
        }
        for (const auto& language : f.languages)
            values["languages.name"].push_back(language);
        for (const auto& feature : f.features)
            values["features.name"].push_back(feature);
        for (auto axis : f.axes)
            values["variationAxes.id"].push_back(axis);
        return values;
    }

    // Which of the objects (id -> key-path values) match, evaluated in memory.
    static Ids inMemory(const StorePredicate& predicate, const std::map<std::string, std::map<std::string, Values>>& objects)
    {
        Ids ids;
        for (const auto& [id, values] : objects) {
            bool matches = predicate.evaluate([&](const std::string& keyPath) {
                auto it = values.find(keyPath);
                return it == values.end() ? Values{} : it->second;
            });
            if (matches)
                ids.insert(id);
        }
        return ids;
    }

    template <StoredClass T>
    static Ids inStore(const StorePredicate& predicate, const std::map<std::string, ObjectKey>& keys)
    {
        Ids ids;
        for (ObjectKey key : db->keys<T>({predicate}))
            for (const auto& [id, k] : keys)
                if (k == key)
                    ids.insert(id);
        return ids;
    }

    static std::map<std::string, std::map<std::string, Values>> allFontValues()
    {
        std::map<std::string, std::map<std::string, Values>> all;
        for (const auto& f : fontFixtures)
            all[f.id] = fontValues(f);
        return all;
    }

    struct Case {
        StorePredicate predicate;
        Ids expected;
    };

    template <StoredClass T>
    static void expectCases(const std::vector<Case>& cases,
                            const std::map<std::string, std::map<std::string, Values>>& values,
                            const std::map<std::string, ObjectKey>& keys)
    {
        std::vector<ObjectKey> every;
        for (const auto& [id, key] : keys)
            every.push_back(key);
        std::vector<StorePredicate> predicates;
        for (const auto& c : cases) {
            const std::string text = c.predicate.description();
            EXPECT_EQ(inMemory(c.predicate, values), c.expected) << "in memory: " << text;
            EXPECT_EQ(inStore<T>(c.predicate, keys), c.expected) << "in the store: " << text;
            EXPECT_EQ(db->count<T>(c.predicate), static_cast<std::int64_t>(c.expected.size())) << text;
            predicates.push_back(c.predicate);
        }
        // Row by row, every case in one statement: the same answers.
        const auto matching = db->keysMatchingEach<T>(every, predicates);
        ASSERT_EQ(matching.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            Ids ids;
            for (const auto& [id, key] : keys)
                if (matching[i].contains(key))
                    ids.insert(id);
            EXPECT_EQ(ids, cases[i].expected) << "row by row: " << cases[i].predicate.description();
        }
    }

    static inline std::shared_ptr<Database> db;
    static inline std::map<std::string, ObjectKey> fonts, families, bookmarks, tags;
};

StorePredicate is(std::string keyPath, Op op, PredicateValue value)
{
    return StorePredicate::compare(std::move(keyPath), op, std::move(value));
}
PredicateValue text(const std::string& s) { return s; }
PredicateValue list(Values values) { return values; }

const Ids allFonts = {"f1", "f2", "f3", "f4", "f5", "f6"};

} // namespace

TEST_F(PredicateWorld, ComparisonsOfPropertiesAgreeInTheStoreAndInMemory)
{
    const std::int64_t zero = 0;
    expectCases<ManagedFont>(
        {
            {is("name", Op::equal, text("Alpha-Regular")), {"f1"}},
            {is("name", Op::notEqual, text("Alpha-Regular")), {"f2", "f3", "f4", "f5", "f6"}},
            {is("weight", Op::greater, 0.3), {"f2", "f4", "f5", "f6"}},
            {is("weight", Op::lessOrEqual, zero), {"f1", "f3"}},
            {is("weight", Op::equal, std::int64_t{1}), {"f6"}},
            {is("weight", Op::less, 0.4), {"f1", "f3"}},
            {is("weight", Op::greaterOrEqual, 0.4), {"f2", "f4", "f5", "f6"}},
            // 64-bit digests compare exactly, also where a double could not tell them apart.
            {is("digest", Op::equal, big + 1), {"f2"}},
            {is("digest", Op::equal, big), {"f1"}},
            {is("digest", Op::less, zero), {"f4"}},
            {is("digest2", Op::equal, std::monostate{}), {"f1", "f4", "f5", "f6"}},
            {is("digest2", Op::notEqual, std::monostate{}), {"f2", "f3"}},
            {is("digest2", Op::greater, std::int64_t{10}), {"f2"}},
            // nil orders with nil only.
            {is("digest2", Op::lessOrEqual, std::monostate{}), {"f1", "f4", "f5", "f6"}},
            {is("digest2", Op::less, std::monostate{}), {}},
            {is("manufacturer", Op::equal, std::monostate{}), {"f2", "f6"}},
            {is("manufacturer", Op::notEqual, text("Foundry")), {"f2", "f3", "f5", "f6"}},
            {is("manufacturer", Op::less, text("M")), {"f1", "f4", "f5"}},
            {is("manufacturer", Op::greaterOrEqual, text("Maker")), {"f3"}},
            {!is("manufacturer", Op::equal, text("Foundry")), {"f2", "f3", "f5", "f6"}},
            {!is("manufacturer", Op::less, text("M")), {"f2", "f3", "f6"}},
            {is("activated", Op::greater, 1'650'000'000.0), {"f2"}},
            {is("activated", Op::equal, std::monostate{}), {"f1", "f3", "f5", "f6"}},
            {is("activated", Op::greaterOrEqual, std::int64_t{1'600'000'000}), {"f2", "f4"}},
            {StorePredicate::truePredicate(), allFonts},
            {StorePredicate::falsePredicate(), {}},
            {StorePredicate::allOf({}), allFonts},
            {StorePredicate::anyOf({}), {}},
            {StorePredicate::any("name", Op::equal, text("Straße")), {"f4"}},
            {StorePredicate::none("name", Op::equal, text("Straße")), {"f1", "f2", "f3", "f5", "f6"}},
            {is("name", Op::equal, PredicateVariable{"N"}).substituting({{"N", std::string("Beta Italic")}}), {"f3"}},
        },
        allFontValues(), fonts);
}

TEST_F(PredicateWorld, TextOperatorsAgreeInTheStoreAndInMemory)
{
    expectCases<ManagedFont>(
        {
            {is("name", Op::in, list({std::string("Alpha-Bold"), std::string("Straße"), std::string("nope")})),
             {"f2", "f4"}},
            {is("digest", Op::in, list({std::int64_t{7}, std::int64_t{-5}, std::int64_t{99}})), {"f3", "f4"}},
            {is("weight", Op::in, list({0.4, 1.0})), {"f2", "f5", "f6"}},
            {is("weight", Op::in, list({std::int64_t{0}, 0.7})), {"f1", "f4"}},
            {is("manufacturer", Op::in, list({std::string("Maker"), std::monostate{}})), {"f2", "f3", "f6"}},
            {is("name", Op::in, list({})), {}},
            {is("digest2", Op::in, list({std::monostate{}})), {"f1", "f4", "f5", "f6"}},
            {is("name", Op::in, list({hostile, std::string("x'y\"z")})), {"f5"}},
            // Two-valued under NOT: a font without the value is not in the list.
            {!is("manufacturer", Op::in, list({std::string("Maker")})), {"f1", "f2", "f4", "f5", "f6"}},
            {!is("manufacturer", Op::in, list({std::string("Maker"), std::monostate{}})), {"f1", "f4", "f5"}},
            {!is("digest2", Op::in, list({std::int64_t{42}, 0.5})), {"f1", "f3", "f4", "f5", "f6"}},
            {is("family.name", Op::in, list({std::string("Alpha")})), {"f1", "f2"}},
            {!is("family.name", Op::in, list({std::string("Alpha")})), {"f3", "f4", "f5", "f6"}},
            {is("name", Op::beginsWith, text("Alpha")), {"f1", "f2"}},
            {is("name", Op::beginsWith, text("alpha")), {}},
            {is("name", Op::beginsWith, text("")), allFonts},
            {is("manufacturer", Op::beginsWith, text("F")), {"f1", "f4"}},
            {is("manufacturer", Op::beginsWith, text("")), {"f1", "f3", "f4", "f5"}},
            // A prefix is compared byte by byte, even when it ends inside a character.
            {is("name", Op::beginsWith, text("Stra\xc3")), {"f4"}},
            // Pattern characters are plain text.
            {is("notes", Op::beginsWith, text("say \"hi\" 100%")), {"f3"}},
            {is("notes", Op::beginsWith, text("_")), {}},
            {is("notes", Op::beginsWith, text("%")), {}},
            {is("name", Op::equalCaseInsensitive, text("ALPHA-REGULAR")), {"f1"}},
            {is("name", Op::equalCaseInsensitive, text("STRASSE")), {"f4"}},
            {is("name", Op::equalCaseInsensitive, text("strasse")), {"f4"}},
            {is("name", Op::equalCaseInsensitive, text("FINE ａｂｃ 日本")), {"f6"}},
            {is("name", Op::equalCaseInsensitive, text(hostile)), {"f5"}},
            {is("manufacturer", Op::equalCaseInsensitive, text("foundry")), {"f1", "f4"}},
            {is("notes", Op::containsCaseInsensitive, text("cafe")), {"f2"}},
            {is("notes", Op::containsCaseInsensitive, text("AU LAIT")), {"f2"}},
            {is("notes", Op::containsCaseInsensitive, text("ecole")), {"f5"}},
            {is("notes", Op::containsCaseInsensitive, text("")), allFonts},
            {is("notes", Op::containsCaseInsensitive, text("%")), {"f3"}},
            {is("notes", Op::containsCaseInsensitive, text("_")), {"f3"}},
            {is("manufacturer", Op::containsCaseInsensitive, text("OUND")), {"f1", "f4"}},
            {is("name", Op::beginsWithFolded, text("alpha-")), {"f1", "f2"}},
            {is("name", Op::endsWithFolded, text("BOLD")), {"f2"}},
            {is("name", Op::endsWithFolded, text("strasse")), {"f4"}},
            {is("name", Op::endsWithFolded, text("")), allFonts},
            {is("manufacturer", Op::beginsWithFolded, text("")), {"f1", "f3", "f4", "f5"}},
            {is("notes", Op::endsWithFolded, text("100%_DONE")), {"f3"}},
            {is("notes", Op::endsWithFolded, text("%_done")), {"f3"}},
            {is("notes", Op::beginsWithFolded, text("_")), {}},
            {is("notes", Op::beginsWithFolded, text("CAFE")), {"f2"}},
            {is("notes", Op::equalFolded, text("ecole")), {"f5"}},
            {is("notes", Op::equalFolded, text("cafe au lait")), {"f2"}},
            {is("notes", Op::equalFolded, text("cafe")), {}},
            {is("name", Op::equalFolded, text(hostile)), {"f5"}},
            // Ranges that an index serves stay two-valued under NOT: a missing
            // value is outside every range.
            {!is("manufacturer", Op::beginsWith, text("F")), {"f2", "f3", "f5", "f6"}},
            {!is("manufacturer", Op::greaterOrEqual, text("Maker")), {"f1", "f2", "f4", "f5", "f6"}},
            {!is("digest2", Op::greater, std::int64_t{10}), {"f1", "f3", "f4", "f5", "f6"}},
            {!is("name", Op::beginsWithFolded, text("alpha-")), {"f3", "f4", "f5", "f6"}},
            {!is("notes", Op::beginsWithFolded, text("CAFE")), {"f1", "f3", "f4", "f5", "f6"}},
            {!is("notes", Op::equalFolded, text("ecole")), {"f1", "f2", "f3", "f4", "f6"}},
            {is("name", Op::beginsWithFolded, text("alpha-")) || is("notes", Op::beginsWithFolded, text("say")),
             {"f1", "f2", "f3"}},
            {StorePredicate::none("tags.name", Op::beginsWith, text("Work")), {"f3", "f4", "f5"}},
        },
        allFontValues(), fonts);
}

TEST_F(PredicateWorld, ListsLinksAndCountsAgreeInTheStoreAndInMemory)
{
    expectCases<ManagedFont>(
        {
            {StorePredicate::any("tags.name", Op::equal, text("Work")), {"f1", "f2"}},
            {StorePredicate::none("tags.name", Op::equal, text("Work")), {"f3", "f4", "f5", "f6"}},
            {StorePredicate::any("tags.name", Op::beginsWith, text("Work/")), {"f2", "f6"}},
            {StorePredicate::any("tags.isOwnedByUser", Op::equal, false), {"f4"}},
            {StorePredicate::any("tags.name", Op::equal, text(hostile)), {"f5"}},
            {StorePredicate::any("tags", Op::equal, tags.at("Work/Clients")), {"f2", "f6"}},
            {StorePredicate::none("tags", Op::equal, tags.at("Work")), {"f3", "f4", "f5", "f6"}},
            {StorePredicate::any("languages.name", Op::in, list({std::string("de"), std::string("fr")})),
             {"f1", "f4", "f5", "f6"}},
            {StorePredicate::none("languages.name", Op::equal, text("en")), {"f3", "f4", "f5"}},
            {StorePredicate::any("features.name", Op::equal, text("smcp")), {"f2", "f5"}},
            {StorePredicate::none("features.name", Op::equalCaseInsensitive, text("LIGA")), {"f3", "f4", "f5", "f6"}},
            {StorePredicate::any("variationAxes.id", Op::equal, wdth), {"f3"}},
            {is("tags.@count", Op::equal, std::int64_t{0}), {"f3"}},
            {is("tags.@count", Op::equal, std::int64_t{3}), {"f2"}}, // a tag listed twice counts twice
            {is("variationAxes.@count", Op::greater, std::int64_t{0}), {"f2", "f3"}},
            {is("languages.@count", Op::in, list({std::int64_t{2}})), {"f1", "f6"}},
            {is("features.@count", Op::less, std::int64_t{1}), {"f3", "f4", "f6"}},
            {is("family", Op::equal, std::monostate{}), {"f4", "f5"}},
            {is("family", Op::notEqual, std::monostate{}), {"f1", "f2", "f3", "f6"}},
            {is("family", Op::equal, families.at("Alpha")), {"f1", "f2"}},
            {is("family.name", Op::equal, text("Beta")), {"f3", "f6"}},
            {is("family.name", Op::equalCaseInsensitive, text("alpha")), {"f1", "f2"}},
            {!is("family.name", Op::equal, text("Alpha")), {"f3", "f4", "f5", "f6"}},
            {is("family.name", Op::notEqual, text("Alpha")), {"f3", "f4", "f5", "f6"}},
            {is("family.isCustom", Op::equal, false), {"f1", "f2", "f3", "f6"}},
            {is("bookmark.path", Op::beginsWith, text("/fonts/a")), {"f1", "f2", "f3"}},
            {is("bookmark.path", Op::beginsWith, text("/fonts/ab/")), {"f3"}},
            {is("bookmark.isExplicit", Op::equal, true), {"f1", "f2", "f4"}},
            {is("bookmark.isExplicit", Op::equal, false), {"f3"}},
            {is("bookmark.path", Op::equal, std::monostate{}), {"f5", "f6"}},
            {is("bookmark", Op::equal, std::monostate{}), {"f5", "f6"}},
            {(is("weight", Op::greater, 0.3) && StorePredicate::any("tags.name", Op::equal, text("Work"))) ||
                 is("family", Op::equal, std::monostate{}),
             {"f2", "f4", "f5"}},
            {!(StorePredicate::any("languages.name", Op::equal, text("en")) ||
               is("digest2", Op::notEqual, std::monostate{})),
             {"f4", "f5"}},
        },
        allFontValues(), fonts);
}

TEST_F(PredicateWorld, BackLinksAgreeInTheStoreAndInMemory)
{
    // Families, tags and bookmarks seen through the fonts that refer to them.
    std::map<std::string, std::map<std::string, Values>> familyValues, tagValues, bookmarkValues;
    for (const auto& name : familyFixtures)
        familyValues[name] = {{"name", {name}}, {"fonts.@count", {std::int64_t{0}}}};
    for (const auto& t : tagFixtures) {
        auto& values = tagValues[t.name];
        values = {{"name", {t.name}},
                  {"parent", {t.parent ? PredicateScalar(tags.at(*t.parent)) : PredicateScalar()}},
                  {"parent.name", {optional(t.parent)}},
                  {"fonts.@count", {std::int64_t{0}}},
                  {"children.@count", {std::int64_t{0}}},
                  {"directory.@count", {std::int64_t{t.name == "/fonts/linked" ? 1 : 0}}}};
    }
    for (const auto& t : tagFixtures) {
        if (t.parent) {
            tagValues[*t.parent]["children.name"].push_back(t.name);
            std::get<std::int64_t>(tagValues[*t.parent]["children.@count"][0]) += 1;
        }
    }
    for (const auto& b : bookmarkFixtures)
        bookmarkValues[b.path] = {{"path", {b.path}}, {"fonts.@count", {std::int64_t{0}}}};
    for (const auto& f : fontFixtures) {
        if (f.family) {
            auto& values = familyValues[*f.family];
            std::get<std::int64_t>(values["fonts.@count"][0]) += 1;
            values["fonts.name"].push_back(f.name);
            values["fonts.weight"].push_back(f.weight);
        }
        for (const auto& tag : f.tags) {
            std::get<std::int64_t>(tagValues[tag]["fonts.@count"][0]) += 1;
            tagValues[tag]["fonts.name"].push_back(f.name);
        }
        if (f.bookmark) {
            std::get<std::int64_t>(bookmarkValues[*f.bookmark]["fonts.@count"][0]) += 1;
            bookmarkValues[*f.bookmark]["fonts.name"].push_back(f.name);
        }
    }

    expectCases<ManagedFamily>(
        {
            {is("fonts.@count", Op::equal, std::int64_t{0}), {"Gamma"}},
            {is("fonts.@count", Op::greaterOrEqual, std::int64_t{2}), {"Alpha", "Beta"}},
            {StorePredicate::any("fonts.name", Op::beginsWith, text("Alpha")), {"Alpha"}},
            {StorePredicate::none("fonts.weight", Op::greater, 0.5), {"Alpha", "Gamma"}},
        },
        familyValues, families);
    expectCases<ManagedTag>(
        {
            {is("fonts.@count", Op::equal, std::int64_t{3}), {"Work"}},
            {is("fonts.@count", Op::equal, std::int64_t{0}), {"Orphan"}},
            {is("parent.name", Op::equal, text("Work")), {"Work/Clients"}},
            {is("parent", Op::equal, std::monostate{}), {"Work", "/fonts/linked", hostile, "Orphan"}},
            {is("children.@count", Op::greater, std::int64_t{0}), {"Work"}},
            {StorePredicate::any("children.name", Op::equal, text("Work/Clients")), {"Work"}},
            {StorePredicate::any("fonts.name", Op::equal, text("Alpha-Bold")), {"Work", "Work/Clients"}},
            {is("directory.@count", Op::equal, std::int64_t{1}), {"/fonts/linked"}},
            {is("name", Op::beginsWith, text("/")), {"/fonts/linked"}},
        },
        tagValues, tags);
    expectCases<ManagedBookmark>(
        {
            // A plain text prefix: "/fonts/a" also matches "/fonts/ab/...".
            {is("path", Op::beginsWith, text("/fonts/a")), {"/fonts/a.otf", "/fonts/ab/b.otf"}},
            {is("fonts.@count", Op::equal, std::int64_t{2}), {"/fonts/a.otf"}},
            {StorePredicate::any("fonts.name", Op::containsCaseInsensitive, text("STRASSE")), {"/other/c.ttf"}},
        },
        bookmarkValues, bookmarks);
}

TEST_F(PredicateWorld, SortsByKeyPathsWithTheDocumentedOrder)
{
    struct Case {
        std::vector<SortDescriptor> sort;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {"f1", "f2", "f3", "f4", "f5", "f6"}},
        // Code-point order: "R" < "S" < "ﬁ" (U+FB01).
        {{{"name", true}}, {"f2", "f1", "f3", "f5", "f4", "f6"}},
        {{{"weight", false}, {"name", true}}, {"f6", "f4", "f2", "f5", "f1", "f3"}},
        // nil first ascending, last descending; ties keep the order of addition.
        {{{"manufacturer", true}}, {"f2", "f6", "f5", "f1", "f4", "f3"}},
        {{{"manufacturer", false}}, {"f3", "f1", "f4", "f5", "f2", "f6"}},
        {{{"family.name", true}, {"weight", false}}, {"f4", "f5", "f2", "f1", "f6", "f3"}},
        {{{"digest", true}}, {"f4", "f5", "f6", "f3", "f1", "f2"}},
        {{{"bookmark.isExplicit", false}}, {"f1", "f2", "f4", "f3", "f5", "f6"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const auto& font : db->objects<ManagedFont>({StorePredicate::truePredicate(), c.sort}))
            ids.push_back(font.id);
        EXPECT_EQ(ids, c.expected) << (c.sort.empty() ? std::string("(unsorted)") : c.sort.front().keyPath);
    }
    auto first = db->first<ManagedFont>({is("weight", Op::greater, 0.0), {{"weight", true}}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "f2");
}

TEST_F(PredicateWorld, WhatCannotBeAskedIsRefusedNeverSpliced)
{
    const StorePredicate invalid[] = {
        is("nope", Op::equal, std::int64_t{1}),
        is("name\"; DROP TABLE font;--", Op::equal, std::int64_t{1}),
        is("tags.nope", Op::equal, text("x")),
        is("family.fonts.name", Op::equal, text("x")),
        is("name.length", Op::equal, std::int64_t{1}),
        is("", Op::equal, std::int64_t{1}),
        is("tags.name", Op::equal, text("Work")), // a list needs ANY or NONE
        is("weight", Op::equal, text("heavy")),
        is("name", Op::equal, std::int64_t{1}),
        is("weight", Op::beginsWith, text("1")),
        is("name", Op::containsCaseInsensitive, std::monostate{}),
        is("name", Op::equal, PredicateVariable{"unfilled"}),
        is("weight", Op::equal, std::numeric_limits<double>::quiet_NaN()),
        is("name", Op::in, text("x")),
        is("name", Op::equal, list({std::string("x")})),
        is("name", Op::in, list({std::int64_t{1}})),
    };
    for (const auto& predicate : invalid) {
        EXPECT_TRUE(failsWith(Database::DatabaseError::invalidQuery, [&] { db->keys<ManagedFont>({predicate}); }))
            << predicate.description();
    }
    EXPECT_TRUE(failsWith(Database::DatabaseError::invalidQuery,
                          [&] { db->keys<ManagedBookmark>({is("data", Op::equal, text("x"))}); }));
    for (const char* keyPath : {"tags.name", "tags.@count", "unknown", "tags"}) {
        EXPECT_TRUE(failsWith(Database::DatabaseError::invalidQuery, [&] {
            db->keys<ManagedFont>({StorePredicate::truePredicate(), {{keyPath, true}}});
        })) << keyPath;
    }
    EXPECT_EQ(db->count<ManagedFont>(), 6);
}

// Values are data whatever they hold: they are stored, found and compared as text.
TEST_F(PredicateWorld, HostileTextIsStoredAndFoundAsData)
{
    const std::string values[] = {
        hostile, "'", "\"", "' OR '1'='1", "%", "_", "\\", "[c]", "$NAME", "x'); DELETE FROM tag; --", "ﬀ🙂ئ",
    };
    auto local = glyphora::testing::scratchDatabase();
    for (const auto& value : values) {
        ManagedTag tag(value, true, {});
        local->write([&] { local->add(tag); });
        auto found = local->keys<ManagedTag>({is("name", Op::equal, text(value))});
        EXPECT_EQ(found, std::vector<ObjectKey>{tag.key}) << value;
        EXPECT_EQ(local->count<ManagedTag>(is("name", Op::beginsWith, text(value))), 1) << value;
        EXPECT_EQ(local->count<ManagedTag>(is("name", Op::equalCaseInsensitive, text(value))), 1) << value;
        EXPECT_EQ(local->object<ManagedTag>(tag.key)->name, value);
    }
    EXPECT_EQ(local->count<ManagedTag>(), static_cast<std::int64_t>(std::size(values)));
}
