// Duplicate groups over a store of 50,000 faces of which 10% are copies of
// another face, against a plain read of every stored face in the same run
// (the goal: at most three times that read, grouping and rows included),
// and the automatic auto-select over 5,000 groups (the goal: under 200 ms).

#include "families/DuplicateRepo.h"
#include "families/DuplicateSelector.h"
#include "families/DuplicateWindowState.h"
#include "library/ImportedDirectoryFinder.h"
#include "storage/repos/DirRepo.h"
#include "storage/Database.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::scratchFolder;

namespace {

constexpr int faceCount = 50'000;
constexpr int copyEvery = 10; // every tenth face is a copy of the one before it

// The shared library of the benchmarks, made once: each face with its own file.
struct DuplicatesLibrary {
    std::shared_ptr<Database> db;
    std::vector<DuplicateRepo::Duplicate::Stored> groups;

    DuplicatesLibrary()
    {
        DatabaseConfiguration configuration;
        configuration.file = scratchFolder() / "duplicates.sqlite";
        db = Database::open(configuration);
        FeatureRepo features(db);
        db->write([&] {
            auto keys = features.add({"OpenType", "TrueType", "CompactFontFormat"});
            for (int n = 0; n < faceCount; ++n) {
                const int face = n % copyEvery == copyEvery - 1 ? n - 1 : n;
                char name[32];
                std::snprintf(name, sizeof name, "Face%06d-Regular", (face * 7919) % faceCount);
                ManagedBookmark bookmark;
                bookmark.id = "file-" + std::to_string(n);
                bookmark.path = "/fonts/" + std::to_string(n % 97) + "/" + name + "-" + std::to_string(n) + ".otf";
                bookmark.setStorableType(StorableBookmarkType::implicitlyImportedFile);
                db->add(bookmark);
                ManagedFont font;
                font.id = "face-" + std::to_string(n);
                font.name = name;
                font.displayName = name;
                font.digest = face;
                font.digest2 = face;
                font.bookmark = bookmark.key;
                db->add(font);
                db->appendToList(ManagedFont::features, font.key,
                                 {keys[0].key, n % 2 ? keys[1].key : keys[2].key});
            }
        });
        for (const auto& group : DuplicateRepo(db).duplicates(true))
            groups.push_back(group.stored());
    }
};

DuplicatesLibrary& library()
{
    static DuplicatesLibrary shared;
    return shared;
}

void BM_PlainReadOfAllFaces(benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state) {
        auto fonts = FontRepo(lib.db).allFonts()->objects();
        benchmark::DoNotOptimize(fonts);
    }
}
BENCHMARK(BM_PlainReadOfAllFaces)->Unit(benchmark::kMillisecond);

void BM_DuplicateGroupsWithRowIds(benchmark::State& state)
{
    auto& lib = library();
    const bool exact = state.range(0) != 0;
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<DuplicateRepo::Duplicate::Stored> rows;
        for (const auto& group : DuplicateRepo(lib.db).duplicates(exact))
            rows.push_back(group.stored());
        count = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["groups"] = static_cast<double>(count);
}
BENCHMARK(BM_DuplicateGroupsWithRowIds)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The window's whole search: the groups, then the table's rows with each
// copy's format, maker, version, location and sibling count.
void BM_DuplicateGroupsWithTableRows(benchmark::State& state)
{
    auto& lib = library();
    const bool exact = state.range(0) != 0;
    std::size_t count = 0;
    for (auto _ : state) {
        const auto groups = DuplicateRepo(lib.db).duplicates(exact);
        ImportedDirectoryFinder finder(std::make_shared<DirRepo>(lib.db));
        auto rows = makeDuplicateRows(groups, exact, *lib.db, finder, nullptr);
        count = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_DuplicateGroupsWithTableRows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AutomaticAutoSelectOverGroups(benchmark::State& state)
{
    auto& lib = library();
    DuplicateSelector selector(lib.db);
    for (auto _ : state) {
        auto rule = selector.rule(DuplicateSelector::Automatic{});
        auto selection = selector.autoSelect(lib.groups, {}, rule);
        benchmark::DoNotOptimize(selection);
    }
    state.counters["groups"] = static_cast<double>(lib.groups.size());
}
BENCHMARK(BM_AutomaticAutoSelectOverGroups)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
