#include "LiveTestSupport.h"
#include "QueryPlanSupport.h"
#include "foundation/FontLanguage.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/repos/MissingRepo.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace glyphora;
using namespace glyphora::testing;
using Ids = std::vector<std::string>;
using Version = FontDescriptor::DigestVersion;

namespace {

Ids idsOf(const std::vector<ManagedFont>& fonts)
{
    Ids ids;
    for (const auto& font : fonts)
        ids.push_back(font.id);
    return ids;
}

Ids idsOf(LiveResults<ManagedFont>& results) { return idsOf(results.objects()); }

// The small library, with "a" and "e" speaking French, "b" and "c" with
// second digests, and a second copy of "c".
struct RepoLibrary : SmallLibrary {
    FontRepo repo{db};

    RepoLibrary()
    {
        ManagedLanguage french;
        french.name = "fr";
        db->write([&] {
            db->add(french);
            for (const char* id : {"a", "e"})
                db->appendToList(ManagedFont::languages, key(id), french.key);
            std::int64_t digest = 100;
            for (const char* id : {"a", "b", "c", "d", "e"})
                db->modify<ManagedFont>(key(id), [&](ManagedFont& f) { f.digest = digest++; });
            db->modify<ManagedFont>(key("b"), [](ManagedFont& f) { f.digest2 = 201; });
            db->modify<ManagedFont>(key("c"), [](ManagedFont& f) { f.digest2 = 202; });
            auto copy = makeFont("c2", "C");
            copy.digest = 102;
            copy.digest2 = 202;
            db->add(copy);
            fonts["c2"] = copy.key;
        });
    }
};

} // namespace

TEST(FontRepo, FindsFontsByIdNameTagPathAndFilter)
{
    RepoLibrary lib;
    FontRepo& repo = lib.repo;
    EXPECT_EQ(repo.font("c")->key, lib.key("c"));
    EXPECT_FALSE(repo.font("zz"));
    EXPECT_EQ(idsOf(repo.fonts(Ids{"e", "zz", "a"})), (Ids{"e", "a"}));
    // An id given twice gives its font twice, whole both times.
    EXPECT_EQ(idsOf(repo.fonts(Ids{"a", "e", "a", "a"})), (Ids{"a", "e", "a", "a"}));

    struct Case {
        const char* what;
        std::shared_ptr<LiveResults<ManagedFont>> results;
        Ids expected; // in the database's order
    };
    const Case cases[] = {
        {"all", repo.allFonts(), {"a", "b", "c", "d", "e", "c2"}},
        {"by names", repo.fontsNamed({"C", "E", "Nobody"}), {"c", "e", "c2"}},
        {"by no names", repo.fontsNamed({}), {}},
        {"by bookmark paths", repo.fontsInBookmarkPaths({"/fonts/d.otf", "/elsewhere"}), {"d"}},
        {"by a filter", repo.fonts(FontLanguage("fr")), {"a", "e"}},
        {"by a filter nobody matches", repo.fonts(FontLanguage("de")), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(*c.results), c.expected) << c.what;

    // Results sets: by id, by tag, by predicate and order, by family.
    EXPECT_EQ(idsOf(repo.results("b")->collection().toVector()), Ids{"b"});
    EXPECT_TRUE(repo.results("zz")->isEmpty());
    EXPECT_EQ(idsOf(repo.results(lib.tag)->collection().toVector()), Ids{"b"});
    auto sorted = repo.results(StorePredicate::compare("name", StorePredicate::Operator::notEqual, "A"),
                               {{"name", false}, {"id", false}});
    EXPECT_EQ(idsOf(sorted->collection().toVector()), (Ids{"e", "d", "c2", "c", "b"}));
    EXPECT_EQ(repo.results(std::nullopt)->count(), 6u);

    auto family = repo.familyResults("c", {{"id", false}});
    ASSERT_TRUE(family);
    EXPECT_EQ(idsOf(family->collection().toVector()), Ids{"c"});
    EXPECT_FALSE(repo.familyResults("a", {})); // no family: none, not an empty set
    EXPECT_FALSE(repo.familyResults("zz", {}));
}

// A lookup by PostScript names (a request from another program, a backup's
// fonts) looks each name up in the name index, however large the library.
TEST(FontRepo, ALookupByNamesSearchesTheNameIndex)
{
    RepoLibrary lib;
    lib.modifyFont("d", [](ManagedFont& font) { font.name = "C"; });
    EXPECT_EQ(idsOf(*lib.repo.fontsNamed({"C", "c", "E"})), (Ids{"c", "d", "e", "c2"}));
    EXPECT_EQ(idsOf(*lib.repo.fontsNamed({"Nobody"})), Ids{});

    const std::vector<PredicateScalar> names = {std::string("C"), std::string("E")};
    const std::string plan =
        fontQueryPlan(lib.db->file(), StorePredicate::compare("name", StorePredicate::Operator::in, names));
    EXPECT_NE(plan.find("INDEX font_name (name=?)"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN o"), std::string::npos) << plan;
}

TEST(FontRepo, KeysOfIdsWithoutReadingRecords)
{
    RepoLibrary lib;
    struct Case {
        const char* what;
        Ids ids;
        Ids keysOf; // each stored font once, in any order
        std::optional<std::string> first;
    };
    const Case cases[] = {
        {"in the order given", {"e", "a"}, {"a", "e"}, "e"},
        {"unknown ids skipped, the first found first", {"zz", "yy", "c", "b"}, {"b", "c"}, "c"},
        {"an id given twice counts once", {"d", "a", "d"}, {"a", "d"}, "d"},
        {"nothing known", {"zz"}, {}, std::nullopt},
        {"no ids", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FontKeys found = lib.repo.keys(c.ids);
        EXPECT_EQ(found.ids, c.ids);
        std::vector<ObjectKey> expected;
        for (const auto& id : c.keysOf)
            expected.push_back(lib.key(id));
        EXPECT_EQ(std::set<ObjectKey>(found.keys.begin(), found.keys.end()),
                  std::set<ObjectKey>(expected.begin(), expected.end()));
        EXPECT_EQ(found.keys.size(), expected.size());
        EXPECT_EQ(found.first, c.first ? std::optional<ObjectKey>(lib.key(*c.first)) : std::nullopt);
        EXPECT_EQ(found.empty(), expected.empty());
    }
}

TEST(FontRepo, TellsWhetherAFontLacksASecondDigest)
{
    RepoLibrary lib;
    EXPECT_TRUE(lib.repo.hasFontsWithoutDigest2());
    lib.db->write([&] {
        for (const char* id : {"a", "d", "e"})
            lib.db->modify<ManagedFont>(lib.key(id), [](ManagedFont& f) { f.digest2 = 1; });
    });
    EXPECT_FALSE(lib.repo.hasFontsWithoutDigest2());
}

TEST(FontResultSet, AnswersByPositionIdTagAndIdSet)
{
    RepoLibrary lib;
    auto results = lib.repo.results(std::nullopt, {{"name", false}, {"id", true}}); // e d c c2 b a
    EXPECT_EQ(results->count(), 6u);
    EXPECT_EQ((*results)[2].id, "c");
    EXPECT_EQ(results->indexOfFontWithID("c2"), 3u);
    EXPECT_EQ(results->indexOfFontWithID("a"), 5u);
    EXPECT_FALSE(results->indexOfFontWithID("zz"));
    EXPECT_EQ(idsOf(results->fontsTaggedWith("Tag")), Ids{"b"});
    EXPECT_TRUE(results->fontsTaggedWith("Nothing").empty());

    auto frenchOnly = lib.repo.results(FontLanguage("fr").predicate());
    EXPECT_FALSE(frenchOnly->indexOfFontWithID("b")); // stored, but not in this set
    EXPECT_TRUE(frenchOnly->fontsTaggedWith("Tag").empty());

    // Below the threshold the store is asked, from it on the set is read
    // whole: the same fonts in the same order either way.
    for (std::size_t size : {std::size_t{3}, FontResultSet::idScanThreshold - 1, FontResultSet::idScanThreshold}) {
        std::unordered_set<std::string> ids{"a", "c2", "d", "nobody"};
        for (std::size_t i = 0; ids.size() < size; ++i)
            ids.insert("filler-" + std::to_string(i));
        EXPECT_EQ(idsOf(results->fontsWithIDs(ids)), (Ids{"d", "c2", "a"})) << size << " ids";
    }
}

TEST(FontRepo, SetsNotesInOneObservedWriteOrFailsForAnUnknownId)
{
    RepoLibrary lib;
    auto results = lib.repo.results("d");
    ChangeRecorder recorder;
    results->observe(recorder.callback());
    settle();
    lib.repo.setNotes("Sharp", "d");
    settle();
    EXPECT_EQ(lib.repo.font("d")->notes, "Sharp");
    EXPECT_EQ(recorder.updates(), (std::vector<CollectionChange::Update>{{{}, {}, {0}}}));

    EXPECT_TRUE(failsWith(FontRepo::UpdateError::fontNotFound, [&] { lib.repo.setNotes("x", "zz"); }));
    EXPECT_FALSE(lib.db->isInWriteTransaction());
    EXPECT_EQ(lib.db->count<ManagedFont>(StorePredicate::compare("notes", StorePredicate::Operator::equal, "x")), 0);

    results->invalidate();
    lib.repo.setNotes("Blunt", "d");
    settle();
    EXPECT_EQ(recorder.updates().size(), 1u);
}

// A font list's set is read for its initial on a worker, and the
// observation begins on the main queue once that read is in. A newer
// observation of the set (the list's next search), or its end, drops a read
// still on its way: an older read never begins an observation after a newer
// one. A write while the read is on its way is never lost.
TEST(FontRepo, ObservedSetsAreReadElsewhereAndAnOlderReadNeverOvertakesANewerOne)
{
    enum class Then { nothing, observeAgain, invalidate, write };
    struct Case {
        const char* what;
        Then then;
        int firstInitials;       // of the first observation
        int secondInitials;      // of a second one (observeAgain only)
    };
    const Case cases[] = {
        {"one observation", Then::nothing, 1, 0},
        {"a newer observation before the read is in", Then::observeAgain, 0, 1},
        {"invalidated before the read is in", Then::invalidate, 0, 0},
        {"a write while the read is on its way", Then::write, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepoLibrary lib;
        auto results = lib.repo.results(StorePredicate::compare("name", StorePredicate::Operator::notEqual, "B"),
                                        {{"name", true}});
        ChangeRecorder first, second;
        results->observe(first.callback());
        // Nothing inside the call, not even a token: the read is on its way.
        EXPECT_TRUE(first.changes.empty());
        EXPECT_FALSE(results->subscription());
        if (c.then == Then::observeAgain)
            results->observe(second.callback());
        if (c.then == Then::invalidate)
            results->invalidate();
        if (c.then == Then::write)
            lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("a")); });
        settle();
        EXPECT_EQ(first.initials(), c.firstInitials);
        EXPECT_EQ(second.initials(), c.secondInitials);
        for (const ChangeRecorder* recorder : {&first, &second}) {
            EXPECT_TRUE(recorder->updates().empty());
            for (bool onMain : recorder->onMainThread)
                EXPECT_TRUE(onMain);
        }
        if (c.then == Then::invalidate) {
            EXPECT_FALSE(results->subscription());
            continue;
        }
        // What the observer holds is the store's set, and it follows the next write.
        EXPECT_EQ(results->results()->keys(),
                  lib.db->keys<ManagedFont>(
                      {StorePredicate::compare("name", StorePredicate::Operator::notEqual, "B"), {{"name", true}}}));
        ChangeRecorder& observing = c.then == Then::observeAgain ? second : first;
        lib.db->write([&] { lib.db->remove<ManagedFont>(lib.key("e")); });
        settle();
        ASSERT_EQ(observing.updates().size(), 1u);
        EXPECT_FALSE(results->results()->position(lib.key("e")));
        EXPECT_TRUE(first.updates().empty() || &observing == &first);
    }
}

TEST(FontRepo, ExportsNotesByIdentityAndRestoresThemWithTheGivenDigests)
{
    RepoLibrary lib;
    lib.repo.setNotes("first", "a");
    lib.repo.setNotes("second", "b");
    EXPECT_EQ(lib.repo.userData(), (std::vector<FontDataDescriptor>{{FontDescriptor("A", 100), "first"},
                                                                     {FontDescriptor("B", 201), "second"}}));

    struct Case {
        const char* what;
        std::vector<Version> versions;
        std::vector<FontDataDescriptor> records;
        Ids noted; // the fonts with notes afterwards
    };
    const Case cases[] = {
        {"v1 matches a first digest", {Version::v1}, {{{"D", 103}, "n"}}, {"d"}},
        {"v1 ignores a second digest", {Version::v1}, {{{"B", 201}, "n"}}, {}},
        {"v2 matches a second digest", {Version::v2}, {{{"B", 201}, "n"}}, {"b"}},
        {"v2 ignores a first digest", {Version::v2}, {{{"D", 103}, "n"}}, {}},
        {"both match either", {Version::v1, Version::v2}, {{{"D", 103}, "n"}, {{"B", 201}, "n"}}, {"b", "d"}},
        {"the first of two copies", {Version::v2}, {{{"C", 202}, "n"}}, {"c"}},
        {"a record without notes", {Version::v1}, {{{"D", 103}, std::nullopt}}, {}},
        {"a record without a font", {Version::v1}, {{{"Z", 1}, "n"}}, {}},
    };
    for (const auto& c : cases) {
        RepoLibrary fresh;
        fresh.repo.restoreNotes(c.records, c.versions);
        Ids noted;
        for (const auto& font :
             fresh.db->objects<ManagedFont>({StorePredicate::compare("notes", StorePredicate::Operator::notEqual, "")}))
            noted.push_back(font.id);
        std::sort(noted.begin(), noted.end());
        EXPECT_EQ(noted, c.noted) << c.what;
    }
}

TEST(FontRepo, TheExactLookupEntersFontsUnderTheirDigests)
{
    RepoLibrary lib;
    FontRepo::ExactFontLookup v2(lib.repo, {Version::v2});
    EXPECT_EQ(v2.lookup.size(), 2u);
    EXPECT_EQ(idsOf(v2.lookup.at(FontDescriptor("C", 202))), (Ids{"c", "c2"}));

    FontRepo::ExactFontLookup both(lib.repo, {Version::v1, Version::v2});
    EXPECT_EQ(both.lookup.size(), 7u); // five first digests (c2 shares c's), two second ones
    EXPECT_EQ(idsOf(both.lookup.at(FontDescriptor("B", 101))), Ids{"b"});
    EXPECT_EQ(idsOf(both.lookup.at(FontDescriptor("B", 201))), Ids{"b"});
    EXPECT_EQ(idsOf(both.lookup.at(FontDescriptor("C", 102))), (Ids{"c", "c2"}));
}

TEST(MissingRepo, KeepsOnlyTheUserDataOfAFont)
{
    struct Case {
        const char* what;
        std::function<void(SmallLibrary&, ManagedFont&)> prepare;
        std::optional<std::string> key; // none: no record
        std::optional<std::string> family;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {"nothing of the user's", [](SmallLibrary&, ManagedFont&) {}, std::nullopt, std::nullopt, {}},
        {"a tag of the program's", [](SmallLibrary& lib, ManagedFont& font) {
             ManagedTag system("Linked", false, {});
             lib.db->add(system);
             lib.db->appendToList(ManagedFont::tags, font.key, system.key);
         }, std::nullopt, std::nullopt, {}},
        {"a user tag, second digest", [](SmallLibrary& lib, ManagedFont& font) {
             font.digest2 = 42;
             lib.db->appendToList(ManagedFont::tags, font.key, lib.tag.key);
         }, "Serif-Bold//42", std::nullopt, {"Tag"}},
        {"notes, first digest", [](SmallLibrary&, ManagedFont& font) { font.notes = "n"; }, "Serif-Bold/7",
         std::nullopt, {}},
        {"a custom family of another name", [](SmallLibrary& lib, ManagedFont& font) {
             ManagedFamily custom;
             custom.name = "Mine";
             custom.isCustom = true;
             lib.db->add(custom);
             font.family = custom.key;
         }, "Serif-Bold/7", "Mine", {}},
        {"a custom family of its own name", [](SmallLibrary& lib, ManagedFont& font) {
             ManagedFamily custom;
             custom.name = "Serif";
             custom.isCustom = true;
             lib.db->add(custom);
             font.family = custom.key;
         }, std::nullopt, std::nullopt, {}},
        {"a family that is not custom", [](SmallLibrary& lib, ManagedFont& font) { font.family = lib.family.key; },
         std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallLibrary lib;
        auto font = makeFont("serif", "Serif-Bold");
        font.familyName = "Serif";
        font.digest = 7;
        lib.db->write([&] {
            lib.db->add(font);
            c.prepare(lib, font);
            lib.db->update(font);
        });
        MissingRepo missing(lib.db);
        auto record = missing.missingRecord(*lib.db->object<ManagedFont>(font.key));
        ASSERT_EQ(record.has_value(), c.key.has_value());
        if (!record)
            continue;
        EXPECT_EQ(record->record.name, *c.key);
        EXPECT_EQ(record->record.family, c.family);
        std::vector<std::string> tags;
        for (auto key : record->tags)
            tags.push_back(lib.db->object<ManagedTag>(key)->name);
        EXPECT_EQ(tags, c.tags);
    }
}

TEST(MissingRepo, SavingReplacesTheRecordUnderTheSameKey)
{
    SmallLibrary lib;
    MissingRepo missing(lib.db);
    auto font = makeFont("serif", "Serif-Bold");
    font.digest = 7;
    font.notes = "old";
    lib.db->write([&] {
        lib.db->add(font);
        lib.db->appendToList(ManagedFont::tags, font.key, lib.tag.key);
    });
    missing.saveMissing({*lib.db->object<ManagedFont>(font.key), *lib.db->object<ManagedFont>(lib.key("a"))});
    auto stored = lib.db->objectForPrimaryKey<ManagedMissing>(std::string("Serif-Bold/7"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->notes, "old");
    EXPECT_EQ(lib.db->listKeys(ManagedMissing::tags, stored->key), std::vector<ObjectKey>{lib.tag.key});
    EXPECT_EQ(lib.db->count<ManagedMissing>(), 1); // "a" has no user data

    lib.db->write([&] {
        lib.db->modify<ManagedFont>(font.key, [](ManagedFont& f) { f.notes = "new"; });
        lib.db->clearList(ManagedFont::tags, font.key);
        missing.saveMissing({*lib.db->object<ManagedFont>(font.key)}); // inside the write under way
    });
    auto replaced = lib.db->objectForPrimaryKey<ManagedMissing>(std::string("Serif-Bold/7"));
    EXPECT_EQ(replaced->key, stored->key);
    EXPECT_EQ(replaced->notes, "new");
    EXPECT_TRUE(lib.db->listKeys(ManagedMissing::tags, replaced->key).empty());
    EXPECT_EQ(lib.db->count<ManagedMissing>(), 1);
}
