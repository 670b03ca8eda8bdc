// Font lists over a store of 50,000 faces (records only, no files):
//  - each filter and search change of the search field and filter bar, as
//    the new store query the list makes for it, after a first query has
//    run (the goal: under 16 ms each): a name word, a quoted prefix, a
//    trait, a feature, a tag token, a language (common and rare), and all
//    of them together;
//  - the initial order of the family list by designer and by activation;
//  - the style groups of a list of 5,000 fonts in 200 folders;
//  - the family list's regroup after one inserted face, from the commit to
//    the delivery on the main queue.

#include "foundation/FontLanguage.h"
#include "library/FilterState.h"
#include "library/GroupingContainer.h"
#include "library/NameFilter.h"
#include "library/OrderingContainer.h"
#include "library/OutlineRepo.h"
#include "library/PropSorters.h"
#include "library/TagStorage.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"

#include "BenchScratch.h"
#include "ScriptedContainer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::scratchFolder;

namespace {

constexpr int faceCount = 50'000;
constexpr int facesPerFamily = 5;
// As a real library: a pool of language codes, each face listing 45 of them
// (a run of the pool from a varying start, as faces of one script cover
// neighbouring orthographies).
constexpr int languageCount = 250;
constexpr int languagesPerFace = 45;

// The library's language codes: "l000", "l001"...
std::string languageCode(int n)
{
    char code[8];
    std::snprintf(code, sizeof code, "l%03d", n);
    return code;
}

// The library, made once: faces in families of five, designers, weights,
// a feature on every third face, a tag on every tenth, every fifth active,
// 45 languages on each.
struct Library {
    std::shared_ptr<Database> db;
    std::vector<ObjectKey> families;

    Library()
    {
        bench::sandbox();
        DatabaseConfiguration configuration;
        configuration.file = scratchFolder() / "filters.sqlite";
        db = Database::open(configuration);
        db->write([&] {
            ManagedFeature ligatures;
            ligatures.name = "commonLigatures";
            const ObjectKey feature = db->add(ligatures);
            ManagedTag tag("Clients", true, std::nullopt);
            db->add(tag);
            ManagedTag active("glyphora/active", false, std::nullopt);
            db->add(active);
            std::vector<ObjectKey> languages;
            for (int l = 0; l < languageCount; ++l) {
                ManagedLanguage language;
                language.name = languageCode(l);
                languages.push_back(db->add(language));
            }
            std::vector<Database::ListAppend> faceLanguages;
            for (int f = 0; f < faceCount / facesPerFamily; ++f) {
                ManagedFamily family;
                char name[40];
                std::snprintf(name, sizeof name, "Family %05d", (f * 7919) % (faceCount / facesPerFamily));
                family.name = name;
                family.sortName = name;
                families.push_back(db->add(family));
            }
            for (int n = 0; n < faceCount; ++n) {
                ManagedFont font;
                char name[40];
                std::snprintf(name, sizeof name, "Face%05d-%s", n / facesPerFamily,
                              n % facesPerFamily == 0 ? "Regular" : "Bold");
                font.id = "face-" + std::to_string(n);
                font.name = name;
                font.displayName = name;
                font.familyName = "Family " + std::to_string(n / facesPerFamily);
                font.family = families[std::size_t(n / facesPerFamily)];
                font.designer = "Designer " + std::to_string((n * 31) % 97);
                font.weight = 0.2 * (n % facesPerFamily) - 0.4;
                font.digest = n;
                db->add(font);
                if (n % 3 == 0)
                    db->appendToList(ManagedFont::features, font.key, feature);
                if (n % 10 == 0)
                    db->appendToList(ManagedFont::tags, font.key, tag.key);
                if (n % 5 == 0)
                    db->appendToList(ManagedFont::tags, font.key, active.key);
                // Starts spread over the first 100 codes: l000 is on 1 face in 100, l060 on 45 in 100.
                Database::ListAppend append{font.key, {}};
                const int start = (n * 37) % 100;
                for (int l = 0; l < languagesPerFace; ++l)
                    append.targets.push_back(languages[std::size_t(start + l)]);
                faceLanguages.push_back(std::move(append));
            }
            db->appendToLists(ManagedFont::languages, faceLanguages);
        });
    }
};

Library& library()
{
    static Library made;
    return made;
}

using Filters = std::vector<std::shared_ptr<const FontPredicatable>>;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The reference of a filter change: a plain SQLite read of the keys the
// filter found, given by key, in the same order.
std::size_t plainRead(sqlite::Connection& connection, const std::string& keys)
{
    auto statement = connection.prepare(
        "SELECT \"_key\" FROM \"font\" WHERE \"_key\" IN (SELECT value FROM json_each(?)) ORDER BY \"name\", \"_key\"");
    statement.bind(1, keys);
    std::size_t rows = 0;
    while (statement.step())
        ++rows;
    return rows;
}

// One filter change: the list's new query with the filters joined, counted
// (the count makes the store run it), and beside it, in the same run, the
// plain read of the same rows. The filters are made when the benchmark runs,
// not during static initialisation. Prints the medians (the goal: 16 ms).
void BM_FilterChange(benchmark::State& state, Filters (*makeFilters)())
{
    auto& lib = library();
    std::vector<StorePredicate> parts;
    for (const auto& filter : makeFilters())
        parts.push_back(filter->predicate());
    const StorePredicate predicate = StorePredicate::allOf(parts);
    FontRepo repo(lib.db);
    const std::vector<SortDescriptor> order{{"name", true}};
    std::size_t shown = repo.results(predicate, order)->count(); // the first query
    std::string keys = "[";
    for (ObjectKey key : lib.db->keys<ManagedFont>({predicate, order}))
        keys += (keys.size() > 1 ? "," : "") + std::to_string(key);
    keys += "]";
    sqlite::Connection plain(lib.db->file(), sqlite::Connection::Mode::readOnly);
    std::vector<double> changes, references;
    for (auto _ : state) {
        changes.push_back(millisecondsOf([&] { shown = repo.results(predicate, order)->count(); }));
        benchmark::DoNotOptimize(shown);
        state.PauseTiming();
        references.push_back(millisecondsOf([&] { benchmark::DoNotOptimize(plainRead(plain, keys)); }));
        state.ResumeTiming();
    }
    state.counters["fonts"] = double(shown);
    state.counters["median_ms"] = median(changes);
    state.counters["plain_read_ms"] = median(references);
    state.counters["x_plain_read"] = median(changes) / std::max(median(references), 1e-6);
}

// A name word the way every row used to be read for it: instr() over the
// folded copies of the four names, the order sorted afterwards. The same
// fonts as the search table's lookup, in the same run.
void BM_NameWordRowByRow(benchmark::State& state)
{
    auto& lib = library();
    sqlite::Connection connection(lib.db->file(), sqlite::Connection::Mode::readOnly);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto statement = connection.prepare(
            "SELECT o.\"_key\" FROM \"font\" AS o WHERE coalesce(instr(o.\"name:folded\", ?1) > 0, 0) OR "
            "coalesce(instr(o.\"displayName:folded\", ?1) > 0, 0) OR "
            "coalesce(instr(o.\"localizedDisplayName:folded\", ?1) > 0, 0) OR "
            "coalesce(instr(o.\"notes:folded\", ?1) > 0, 0) ORDER BY +o.\"name\" ASC, o.\"_key\" ASC");
        statement.bind(1, std::string("face01234"));
        rows = 0;
        while (statement.step())
            ++rows;
    }
    state.counters["fonts"] = double(rows);
}
BENCHMARK(BM_NameWordRowByRow)->Unit(benchmark::kMillisecond);

std::shared_ptr<const FontPredicatable> words(const std::string& text)
{
    return std::make_shared<const NameFilter>(*NameFilter::make(text, {SearchOption::name, SearchOption::notes}));
}
std::shared_ptr<const FontPredicatable> bold() { return FilterState::optionFilter(FilterState::Group::weight, 3); }
std::shared_ptr<const FontPredicatable> ligatures()
{
    return std::make_shared<const FeatureFilter>("commonLigatures", false);
}
std::shared_ptr<const FontPredicatable> clients() { return std::make_shared<const Tag>(Tag::custom("Clients")); }
std::shared_ptr<const FontPredicatable> language(int n) { return std::make_shared<const FontLanguage>(languageCode(n)); }

BENCHMARK_CAPTURE(BM_FilterChange, nameWord, [] { return Filters{words("face01234")}; })->Unit(benchmark::kMillisecond);
// A word in the name of every font: the lookup finds all 50,000.
BENCHMARK_CAPTURE(BM_FilterChange, commonWord, [] { return Filters{words("face")}; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, quotedPrefix, [] { return Filters{words("\"face012")}; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, trait, [] { return Filters{bold()}; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, feature, [] { return Filters{ligatures()}; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, tagToken, [] { return Filters{clients()}; })->Unit(benchmark::kMillisecond);
// A language on 45 faces in 100, and one on 1 in 100.
BENCHMARK_CAPTURE(BM_FilterChange, language, [] { return Filters{language(60)}; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, rareLanguage, [] { return Filters{language(0)}; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, languageAndTag, [] { return Filters{language(60), clients()}; })
    ->Unit(benchmark::kMillisecond);
// A word in every font beside a tag token: the tag's fonts tested for the word.
BENCHMARK_CAPTURE(BM_FilterChange, commonWordAndTag, [] { return Filters{words("face"), clients()}; })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, allTogether, [] { return Filters{words("face"), bold(), ligatures(), clients()}; })
    ->Unit(benchmark::kMillisecond);

// The family list of every face, unobserved.
std::shared_ptr<GroupingContainer> familyList(const std::shared_ptr<Database>& db)
{
    auto results = FontRepo(db).results(std::nullopt, {{"id", true}});
    return std::make_shared<GroupingContainer>(
        std::vector<Tag>{}, Ordering{}, nullptr,
        GroupingContainer::primaryFontRule(Ordering::Subordering::appearance, Ordering::Key::name),
        [](const ManagedFont&, const Tag&) { return false; }, results);
}

// Observes the family list and waits for the list over it to deliver its first rows.
void load(const std::shared_ptr<GroupingContainer>& base, const std::shared_ptr<Container>& shown)
{
    bool loaded = false;
    auto subscription = shown->notifier()->subscribe([&](const CollectionChange&) { loaded = true; });
    GroupingContainer::observe(base);
    drainMainQueue([&] { return loaded; }, std::chrono::seconds(600));
}

std::shared_ptr<GroupingContainer> loadedFamilies(const std::shared_ptr<Database>& db)
{
    auto base = familyList(db);
    load(base, base);
    return base;
}

// The family list loaded alone, and loaded with an order over it: the
// difference is the order's initial sort.
void BM_LoadFamilies(benchmark::State& state, std::optional<Ordering::Key> key)
{
    auto& lib = library();
    TagStorage tags(std::make_shared<TagRepo>(lib.db), std::make_shared<DirRepo>(lib.db));
    std::size_t rows = 0;
    for (auto _ : state) {
        auto base = familyList(lib.db);
        std::shared_ptr<Container> shown = base;
        if (key)
            shown = makeOrderedContainer(
                base, {*key, true}, lib.db, [&](const ManagedFont& font, const Tag& tag) { return tags.font(font, tag); },
                {nullptr, [](const std::filesystem::path&) { return false; }});
        load(base, shown);
        rows = shown->count();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_LoadFamilies, unordered, std::nullopt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFamilies, byDesigner, Ordering::Key::designer)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFamilies, byActivation, Ordering::Key::activation)->Unit(benchmark::kMillisecond);

// A list of single fonts: 5,000 faces, 25 in each of 200 folders.
void BM_StyleGroupsOf5000FontsIn200Folders(benchmark::State& state)
{
    DatabaseConfiguration configuration;
    configuration.file = scratchFolder() / "styles.sqlite";
    std::filesystem::remove(configuration.file);
    auto db = Database::open(configuration);
    std::vector<ManagedFont> fonts;
    db->write([&] {
        ManagedFamily family;
        family.name = "Gothic";
        family.sortName = "gothic";
        db->add(family);
        for (int n = 0; n < 5000; ++n) {
            ManagedBookmark bookmark;
            bookmark.id = "file-" + std::to_string(n);
            bookmark.path = "/home/me/Fonts/Vendor " + std::to_string(n % 20) + "/Set " + std::to_string(n % 200) +
                            "/face" + std::to_string(n) + ".otf";
            bookmark.setStorableType(StorableBookmarkType::explicitlyImportedFile);
            db->add(bookmark);
            ManagedFont font;
            font.id = "style-" + std::to_string(n);
            font.name = "Gothic-" + std::to_string(n % 25);
            font.family = family.key;
            font.neutral = 1000 + (n % 3 == 0 ? 230 : 648);
            font.bookmark = bookmark.key;
            db->add(font);
            fonts.push_back(font);
        }
    });
    auto list = std::make_shared<testing::ScriptedContainer>();
    list->rows = std::move(fonts);
    std::size_t groups = 0;
    for (auto _ : state) {
        OutlineRepo repo(list, db);
        repo.reload();
        groups = repo.groupCount();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = double(groups);
}
BENCHMARK(BM_StyleGroupsOf5000FontsIn200Folders)->Unit(benchmark::kMillisecond);

void BM_RegroupAfterOneInsertion(benchmark::State& state)
{
    auto& lib = library();
    auto base = loadedFamilies(lib.db);
    int deliveries = 0;
    auto subscription = base->notifier()->subscribe([&](const CollectionChange&) { ++deliveries; });
    static int next = 0; // ids stay unique across repetitions
    for (auto _ : state) {
        const int before = deliveries;
        lib.db->write([&] {
            ManagedFont font;
            font.id = "late-" + std::to_string(next++);
            font.name = font.id;
            font.family = lib.families[std::size_t(next % 100)];
            lib.db->add(font);
        });
        drainMainQueue([&] { return deliveries > before; }, std::chrono::seconds(60));
    }
    state.counters["rows"] = double(base->count());
}
BENCHMARK(BM_RegroupAfterOneInsertion)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
