// Resolving the bookmarks of a large linked folder: 10,000 font files in 100
// subfolders, each file's stored bookmark resolved through the bookmark
// manager in parallel chunks of ten, as the store refresh of every import
// does:
//  - every file where its bookmark says (the usual case: one stat each);
//  - the same batch one bookmark after the other on one thread, for scale;
//  - one file in ten renamed in its folder, so that its bookmark is found by
//    a search of its folder and made again.
// The run points HOME and the XDG folders at a scratch folder first: the
// logger and the Trash lookups never touch the user's own files.

#include "locations/BookmarkManager.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/ManagedBookmark.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::sandbox;
using glyphora::bench::scratchFolder;
namespace fs = std::filesystem;

namespace {

constexpr int folderCount = 100;
constexpr int filesPerFolder = 100;

fs::path fontPath(const fs::path& root, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, "Family %03d/Face-%05d.otf", n / filesPerFolder, n);
    return root / name;
}

// The linked folder and a stored record of each file in it, made once.
struct Library {
    fs::path root;
    std::vector<ManagedBookmark> records;
};

const Library& library()
{
    static const Library made = [] {
        Library library;
        library.root = scratchFolder() / "Fonts";
        for (int n = 0; n < folderCount * filesPerFolder; ++n) {
            fs::path path = fontPath(library.root, n);
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "OTTO face " << n;
            ManagedBookmark record;
            record.id = std::to_string(n);
            record.path = path.string();
            record.setStorableType(StorableBookmarkType::implicitlyImportedFile);
            record.data = FileBookmark::create(path);
            library.records.push_back(std::move(record));
        }
        return library;
    }();
    return made;
}

BookmarkManager manager()
{
    BookmarkResolver resolver;
    resolver.linkedFolders = {library().root};
    auto bookmarker = std::make_shared<Bookmarker>(BookmarkCreator(), std::move(resolver), FileAccessor::shared(),
                                                   ExtendedSandboxProtector::shared());
    return BookmarkManager(std::move(bookmarker), nullptr, nullptr, true);
}

void reportCounts(benchmark::State& state, const BookmarkManager::Changes& changes)
{
    state.counters["resolved"] = static_cast<double>(changes.resolved.size());
    state.counters["renewed"] = static_cast<double>(changes.renewed.size());
    state.counters["missing"] = static_cast<double>(changes.missing.size());
}

void BM_ResolveInParallelChunks(benchmark::State& state)
{
    const auto& records = library().records;
    auto bookmarks = manager();
    BookmarkManager::Changes changes;
    for (auto _ : state) {
        changes = bookmarks.resolve(records, true, true);
        benchmark::DoNotOptimize(changes);
    }
    reportCounts(state, changes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}

void BM_ResolveOneAfterTheOther(benchmark::State& state)
{
    const auto& records = library().records;
    auto bookmarks = manager();
    for (auto _ : state) {
        for (const auto& record : records) {
            auto result = bookmarks.bookmarker()->resolve(record.data, record.scope(), true);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}

void BM_ResolveWithOneInTenRenamed(benchmark::State& state)
{
    const auto& lib = library();
    for (int n = 0; n < folderCount * filesPerFolder; n += 10) {
        fs::path path = fontPath(lib.root, n);
        fs::rename(path, path.parent_path() / ("Renamed " + path.filename().string()));
    }
    auto bookmarks = manager();
    BookmarkManager::Changes changes;
    for (auto _ : state) {
        changes = bookmarks.resolve(lib.records, true, true);
        benchmark::DoNotOptimize(changes);
    }
    reportCounts(state, changes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lib.records.size()));
    for (int n = 0; n < folderCount * filesPerFolder; n += 10) {
        fs::path path = fontPath(lib.root, n);
        fs::rename(path.parent_path() / ("Renamed " + path.filename().string()), path);
    }
}

} // namespace

BENCHMARK(BM_ResolveInParallelChunks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResolveOneAfterTheOther)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResolveWithOneInTenRenamed)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    sandbox();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
