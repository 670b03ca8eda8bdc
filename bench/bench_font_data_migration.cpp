// The font data step of the migration against the import of the same files,
// in the same run: 2,000 font files (copies of the test fonts) under one
// folder.
//  - import: the files imported into a fresh library (scan, read, store);
//  - migration: that library with every file set back to level 16, brought
//    to level 19 (only the second digest of each face is read again).
// The goal: the migration takes at most the time of the import.

#include "import/DirectoryScanner.h"
#include "import/ImportTag.h"
#include "import/Importer.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/migrations/FontDataMigration.h"
#include "storage/ManagedBookmark.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

constexpr int fileCount = 2'000;

const fs::path& fontFolder()
{
    static const fs::path folder = [] {
        bench::sandbox();
        const fs::path fixtures = fs::path(GLYPHORA_SOURCE_DIR) / "tests/fixtures/fonts";
        const std::vector<std::string> sources{"GlyphoraTest-Regular.otf", "GlyphoraTest-Regular.ttf",
                                               "GlyphoraTestCFF-Regular.otf", "GlyphoraTestAAT-Regular.ttf"};
        const fs::path target = bench::scratchFolder() / "fonts";
        fs::create_directories(target);
        for (int i = 0; i < fileCount; ++i) {
            const fs::path source = fixtures / sources[static_cast<std::size_t>(i) % sources.size()];
            fs::copy_file(source, target / ("font" + std::to_string(i) + source.extension().string()));
        }
        return target;
    }();
    return folder;
}

// A fresh library holding the folder's files, as a folder import leaves it.
std::shared_ptr<Database> importInto(const fs::path& library)
{
    DatabaseConfiguration configuration;
    configuration.file = library;
    DatabaseConfiguration::setDefaultConfiguration(configuration);
    auto open = Database::open();
    const fs::path& folder = fontFolder();
    BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>());
    auto bookmark = bookmarks.makeBookmark(folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
                                           StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
    DirRepo().store({{SanitizedTag(ImportTag::directory(folder.string()), false), bookmark, DirectoryOptions::defaultOptions}});
    std::vector<PreCandidate> candidates;
    for (auto& url : DirectoryScanner(folder, DirectoryOptions::defaultOptions).scan())
        candidates.push_back({std::move(url), {}, false});
    {
        Importer importer({});
        importer.import(candidates, nullptr, false, Importer::ImportType::implicit);
    }
    while (drainMainQueue() > 0) {
    }
    return open;
}

int libraryNumber = 0;

void BM_ImportFiles(benchmark::State& state)
{
    fontFolder();
    for (auto _ : state) {
        const auto library = bench::scratchFolder() / ("import-" + std::to_string(libraryNumber++) + ".sqlite");
        auto db = importInto(library);
        benchmark::DoNotOptimize(db);
    }
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(BM_ImportFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FontDataMigrationAtLevel16(benchmark::State& state)
{
    const auto db = importInto(bench::scratchFolder() / "migration.sqlite");
    std::size_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db->write([&] {
            for (auto bookmark : db->objects<ManagedBookmark>()) {
                if (bookmark.isDirectory || !bookmark.isImported)
                    continue;
                bookmark.migration = 16;
                db->update(bookmark);
            }
        });
        state.ResumeTiming();
        files = FontDataMigration(db->configuration()).migrate(19, nullptr).found;
    }
    state.counters["files"] = static_cast<double>(files);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files));
}
BENCHMARK(BM_FontDataMigrationAtLevel16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
