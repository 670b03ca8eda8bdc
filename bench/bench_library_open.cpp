// Opening a library of 10,000 and of 100,000 faces, made as the import fills
// it (ImportRuns.h):
//  - the check of its pages, SQLite's quick_check, as the store runs it,
//    beside the bare quick_check over the same file;
//  - the opening as the main thread sees it, while the check runs beside it;
//  - the opening up to the end of its first write, which waits for the check.
// Every opening is the first of the file in the process, so each checks again.

#include "storage/Database.h"
#include "storage/FileIntegrity.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"

#include "BenchScratch.h"
#include "ImportRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace glyphora::bench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The library of this many faces, made once per run of the benchmark.
const fs::path& library(std::int64_t faces)
{
    static std::map<std::int64_t, fs::path> files;
    auto [found, isNew] = files.try_emplace(faces);
    if (isNew) {
        found->second = scratchFolder() / ("library-" + std::to_string(faces) + ".sqlite");
        makeLibrary(found->second, static_cast<int>(faces / facesPerRun));
    }
    return found->second;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void setCounters(benchmark::State& state, const fs::path& file)
{
    state.counters["faces"] = static_cast<double>(state.range(0));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}

// A write: the first after opening waits for the check.
ObjectKey addTag(Database& db)
{
    ManagedTag tag("Opened", true, {});
    db.write([&] { db.add(tag); });
    return tag.key;
}

void removeTag(Database& db, ObjectKey key)
{
    db.write([&] { db.remove<ManagedTag>(key); });
}

// The store's check beside its reference in the same run: SQLite's page
// check alone over the same file, which the store's check must not exceed by
// much (reading the whole search index doubles it).
void BM_QuickCheck(benchmark::State& state)
{
    const fs::path& file = library(state.range(0));
    std::vector<double> checks, references;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            sqlite::Connection connection(file, sqlite::Connection::Mode::readOnly);
            auto findings = FileIntegrity::quickCheck(connection);
            if (!findings.empty())
                state.SkipWithError("the library is damaged");
        }
        checks.push_back(secondsSince(start));
        state.PauseTiming();
        start = Clock::now();
        {
            sqlite::Connection connection(file, sqlite::Connection::Mode::readOnly);
            auto pages = connection.prepare("PRAGMA quick_check");
            while (pages.step()) {
            }
        }
        references.push_back(secondsSince(start));
        state.ResumeTiming();
    }
    setCounters(state, file);
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["median_ms"] = 1000 * median(checks);
    state.counters["page_check_ms"] = 1000 * median(references);
    state.counters["x_page_check"] = median(checks) / std::max(median(references), 1e-9);
}
BENCHMARK(BM_QuickCheck)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenOnTheMainThread(benchmark::State& state)
{
    const fs::path& file = library(state.range(0));
    for (auto _ : state) {
        const auto start = Clock::now();
        auto db = openLibrary(file);
        benchmark::DoNotOptimize(db->count<ManagedTag>());
        state.SetIterationTime(secondsSince(start));
        state.PauseTiming();
        removeTag(*db, addTag(*db)); // the check ends before the library closes
        db.reset();
        state.ResumeTiming();
    }
    setCounters(state, file);
}
BENCHMARK(BM_OpenOnTheMainThread)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenAndWriteOnce(benchmark::State& state)
{
    const fs::path& file = library(state.range(0));
    for (auto _ : state) {
        const auto start = Clock::now();
        auto db = openLibrary(file);
        const ObjectKey tag = addTag(*db);
        state.SetIterationTime(secondsSince(start));
        state.PauseTiming();
        removeTag(*db, tag);
        db.reset();
        state.ResumeTiming();
    }
    setCounters(state, file);
}
BENCHMARK(BM_OpenAndWriteOnce)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();

// A worker's connection: the library is open on the main thread already, and
// a new thread opens its own instance of it for one read, as the program's
// workers do, many times at start. The reference, in the same run: a plain
// SQLite connection on a new thread for the same read.
void BM_WorkerConnection(benchmark::State& state)
{
    const fs::path& file = library(state.range(0));
    auto held = openLibrary(file);
    removeTag(*held, addTag(*held)); // the first opening's check has ended
    std::vector<double> opened, plain;
    for (auto _ : state) {
        double seconds = 0, reference = 0;
        std::thread([&] {
            const auto start = Clock::now();
            auto db = openLibrary(file);
            benchmark::DoNotOptimize(db->count<ManagedTag>());
            seconds = secondsSince(start);
        }).join();
        std::thread([&] {
            const auto start = Clock::now();
            sqlite::Connection connection(file, sqlite::Connection::Mode::readWriteCreate);
            benchmark::DoNotOptimize(connection.queryValue("SELECT count(*) FROM \"tag\""));
            reference = secondsSince(start);
        }).join();
        state.SetIterationTime(seconds);
        opened.push_back(seconds * 1e3);
        plain.push_back(reference * 1e3);
    }
    std::sort(opened.begin(), opened.end());
    std::sort(plain.begin(), plain.end());
    state.counters["median_ms"] = opened[opened.size() / 2];
    state.counters["plain_ms"] = plain[plain.size() / 2];
    state.counters["x_plain"] = opened[opened.size() / 2] / std::max(plain[plain.size() / 2], 1e-6);
    setCounters(state, file);
}
BENCHMARK(BM_WorkerConnection)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
