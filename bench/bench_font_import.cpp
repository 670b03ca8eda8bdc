// One import run of 10,000 new faces stored into a library of 100,000, as the
// import pipeline hands it over: 2,500 files of four faces under a linked
// folder, each face with its family, a user tag and the run's tag, 8 feature
// keys, 30 language codes and, for one face in ten, two variation axes.
// The library is made once by ten such runs; every measured run starts from a
// copy of it.

#include "storage/Database.h"
#include "storage/repos/FontImportRepo.h"

#include "BenchScratch.h"
#include "ImportRuns.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;

namespace {

constexpr int libraryRuns = 10; // 100,000 faces

// The library of 100,000 faces, made once and closed, so that its file can be copied.
const fs::path& libraryFile()
{
    static const fs::path file = [] {
        const fs::path path = scratchFolder() / "library.sqlite";
        makeLibrary(path, libraryRuns);
        return path;
    }();
    return file;
}

void BM_StoreOneImportRunIntoALargeLibrary(benchmark::State& state)
{
    const fs::path& library = libraryFile();
    std::int64_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copy = scratchFolder() / "run.sqlite";
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(copy.string() + suffix);
        fs::copy_file(library, copy);
        auto db = openLibrary(copy);
        const ManagedTag tag = runTag(*db);
        auto files = importRun(libraryRuns);
        FontImportRepo repo(db);
        state.ResumeTiming();

        auto result = repo.store(std::move(files), {tag}, {}, {}, false, 19);

        state.PauseTiming();
        if (result.stored.size() != static_cast<std::size_t>(facesPerRun))
            state.SkipWithError("the run was not stored whole");
        faces = db->count<ManagedFont>();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["faces_after"] = static_cast<double>(faces);
    state.SetItemsProcessed(state.iterations() * facesPerRun);
}
BENCHMARK(BM_StoreOneImportRunIntoALargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
