// The library backup at the size of a large collection: 50,000 faces and
// 2,000 of the user's tags (each on 25 faces), one face in ten with notes.
//  - the whole-library document read from the store (StorageBackup);
//  - that document encoded pretty (sorted) and compact;
//  - both together, as the automatic backup at quit does (the goal: under 1 s).

#include "exchange/BackupFamilyExports.h"
#include "exchange/StorageBackup.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

constexpr int backupFaceCount = 50'000;
constexpr int backupTagCount = 2'000;

void prepareLibrary()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    bench::sandbox();
    DatabaseConfiguration configuration;
    configuration.file = bench::scratchFolder() / "backup-library.sqlite";
    DatabaseConfiguration::setDefaultConfiguration(configuration);
    auto db = Database::open();
    db->write([&] {
        std::vector<ObjectKey> tags;
        for (int t = 0; t < backupTagCount; ++t) {
            ManagedTag tag;
            tag.name = "Tag " + std::to_string(t);
            tag.isOwnedByUser = true;
            db->add(tag);
            tags.push_back(tag.key);
        }
        for (int n = 0; n < backupFaceCount; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Face%06d-Regular", (n * 7919) % backupFaceCount);
            ManagedFont font;
            font.id = "face-" + std::to_string(n);
            font.name = name;
            font.familyName = "Family " + std::to_string(n / 4);
            font.digest = n;
            if (n % 3 != 0)
                font.digest2 = -n;
            if (n % 10 == 0)
                font.notes = "Notes on face " + std::to_string(n);
            db->add(font);
            db->appendToList(ManagedFont::tags, font.key, tags[static_cast<std::size_t>(n % backupTagCount)]);
        }
    });
}

void BM_StorageBackupDocument(benchmark::State& state)
{
    prepareLibrary();
    for (auto _ : state) {
        auto document = exchange::StorageBackup().backup();
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_StorageBackupDocument)->Unit(benchmark::kMillisecond);

void BM_BackupEncoding(benchmark::State& state)
{
    prepareLibrary();
    const TagBackup document = exchange::StorageBackup().backup();
    const bool pretty = state.range(0) != 0;
    for (auto _ : state) {
        auto bytes = document.encoded(pretty);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(pretty ? "pretty" : "compact");
}
BENCHMARK(BM_BackupEncoding)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BackupDocumentAndPrettyEncoding(benchmark::State& state)
{
    prepareLibrary();
    for (auto _ : state) {
        auto bytes = exchange::StorageBackup().backup().encoded(true);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BackupDocumentAndPrettyEncoding)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
