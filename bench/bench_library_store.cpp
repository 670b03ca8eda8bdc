// The library store at the size of a large collection: 100,000 faces.
//  - storing them in one transaction;
//  - one and three observed live results of all faces, from the commit of a
//    change of one face on a writer thread to its delivery on the main queue,
//    and the main thread's time for it (the goals: under 1 ms of main-thread
//    time and 8 ms from the commit for one result, three no dearer than one
//    on the main thread): a face whose place stays, and one that moves;
//  - the faces of one tag, as the tag's live set and as a query.

#include "foundation/Logger.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"
#include "storage/ChangeBus.h"
#include "storage/Database.h"
#include "storage/live/FontTagResults.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::scratchFolder;

namespace {

constexpr int faceCount = 100'000;
constexpr int tagCount = 100; // each on 1,000 faces

ManagedFont face(int n)
{
    char name[32];
    // Names in a shuffled order, so that the name order is not the order of storing.
    std::snprintf(name, sizeof name, "Face%06d-Regular", (n * 7919) % faceCount);
    ManagedFont font;
    font.id = "face-" + std::to_string(n);
    font.name = name;
    font.displayName = name;
    font.familyName = "Family " + std::to_string(n / 4);
    font.weight = 0.1 * (n % 9);
    font.digest = n;
    return font;
}

std::shared_ptr<Database> openScratch(const std::string& name)
{
    std::filesystem::remove(scratchFolder() / name);
    DatabaseConfiguration configuration;
    configuration.file = scratchFolder() / name;
    return Database::open(configuration);
}

void storeFaces(Database& db, std::vector<ObjectKey>* keys = nullptr)
{
    db.write([&] {
        for (int n = 0; n < faceCount; ++n) {
            auto font = face(n);
            db.add(font);
            if (keys)
                keys->push_back(font.key);
        }
    });
}

// The shared library of the read benchmarks, made once.
struct Library {
    std::shared_ptr<Database> db = openScratch("shared.sqlite");
    std::vector<ObjectKey> faces;
    std::vector<ManagedTag> tags;
    // When the last write to the library committed: the change bus calls its
    // listeners right after the commit, oldest first, and this one is older
    // than the notifier thread's.
    std::atomic<std::chrono::steady_clock::rep> lastCommit{0};
    std::shared_ptr<void> commitClock = ChangeBus::shared().subscribe([this](const ChangeSet&) {
        lastCommit = std::chrono::steady_clock::now().time_since_epoch().count();
    });

    Library()
    {
        storeFaces(*db, &faces);
        db->write([&] {
            for (int t = 0; t < tagCount; ++t) {
                ManagedTag tag("Tag " + std::to_string(t), true, {});
                db->add(tag);
                tags.push_back(tag);
            }
            for (int n = 0; n < faceCount; ++n)
                db->appendToList(ManagedFont::tags, faces[static_cast<std::size_t>(n)],
                                 tags[static_cast<std::size_t>(n % tagCount)].key);
        });
    }
};

Library& library()
{
    static Library shared;
    return shared;
}

void BM_StoreFacesInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto db = openScratch("store.sqlite");
        state.ResumeTiming();
        storeFaces(*db);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * faceCount);
}
BENCHMARK(BM_StoreFacesInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

// Observed live results of all faces, kept current off the main thread; a
// writer thread changes one face per iteration, while the main thread runs as
// the application's event loop does: it sleeps until the main queue wakes it
// and drains what is there, without waiting for work under way elsewhere.
// Arg 0: how many results are observed (1 or 3, each of all faces, in
// different orders). Arg 1: 0 changes a face's notes (a modification in
// every result), 1 renames it so that it moves in the result sorted by name.
// The time is from the commit on the writer thread to the delivery of the
// change to the last observer. Counters, medians over
// the iterations: "latency_ms" that time, "main_ms" the main thread's time
// spent draining the main queue for that change (until the queue is empty
// after the last delivery), "write_ms" the write transaction.
void BM_LiveResultsDeliverOneChangedFace(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    Library& lib = library();
    const auto observedCount = static_cast<std::size_t>(state.range(0));
    const bool moves = state.range(1) == 1;
    const std::vector<std::vector<SortDescriptor>> orders = {
        {{"name", true}}, {{"familyName", true}, {"name", true}}, {{"weight", false}}};

    // The event loop: woken by the main queue's hook, it drains.
    std::mutex mutex;
    std::condition_variable woken;
    bool wakeup = false;
    auto wake = [&] {
        std::lock_guard lock(mutex);
        wakeup = true;
        woken.notify_one();
    };
    setMainQueueWakeup(wake);
    auto waitForWakeup = [&](Clock::time_point deadline) {
        std::unique_lock lock(mutex);
        woken.wait_until(lock, deadline, [&] { return wakeup; });
        wakeup = false;
    };

    std::vector<std::shared_ptr<LiveResults<ManagedFont>>> results;
    std::vector<std::shared_ptr<NotificationToken>> tokens;
    std::vector<std::size_t> updates(observedCount, 0);
    std::size_t initials = 0;
    Clock::time_point lastDelivery;
    for (std::size_t i = 0; i < observedCount; ++i) {
        results.push_back(LiveResults<ManagedFont>::make(lib.db, {{}, orders[i]}));
        tokens.push_back(results.back()->observe([&, i](const CollectionChange& change) {
            if (change.isInitial())
                ++initials;
            if (change.asUpdate()) {
                ++updates[i];
                lastDelivery = Clock::now();
            }
        }));
    }
    // The first snapshots are read off the main thread too; wait for them.
    drainMainQueue([&] { return initials == observedCount; }, std::chrono::minutes(2));

    DispatchQueue writer("bench writer");
    const auto configuration = lib.db->configuration();
    std::shared_ptr<Database> writerDb; // the writer thread's instance, used there only
    static int round = 0; // every run of the benchmark writes new values
    std::vector<double> latencies, mainTimes, writeTimes;
    for (auto _ : state) {
        const ObjectKey key = lib.faces[static_cast<std::size_t>(round * 997 % faceCount)];
        const auto before = updates;
        std::atomic<bool> committed{false};
        Clock::time_point writeStarted, writeEnded;
        writer.async([&, key, name = "Moved" + std::to_string(round), notes = "note " + std::to_string(round)] {
            if (!writerDb)
                writerDb = Database::open(configuration);
            writeStarted = Clock::now();
            writerDb->write([&] {
                writerDb->modify<ManagedFont>(key, [&](ManagedFont& font) {
                    if (moves)
                        font.name = name + font.name;
                    else
                        font.notes = notes;
                });
            });
            writeEnded = Clock::now();
            committed = true;
            wake(); // the change may have been delivered before the write returned
        });
        auto allDelivered = [&] {
            for (std::size_t i = 0; i < observedCount; ++i)
                if (updates[i] == before[i])
                    return false;
            return true;
        };
        Clock::duration busy{};
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!(allDelivered() && committed) && Clock::now() < deadline) {
            waitForWakeup(deadline);
            const auto drainStarted = Clock::now();
            drainMainQueueNow();
            busy += Clock::now() - drainStarted;
        }
        for (;;) { // what is left on the queue for this change
            const auto drainStarted = Clock::now();
            const std::size_t ran = drainMainQueueNow();
            busy += Clock::now() - drainStarted;
            if (ran == 0)
                break;
        }
        if (!allDelivered()) {
            state.SkipWithError("a change was not delivered");
            break;
        }
        const Clock::time_point commit{Clock::duration(lib.lastCommit.load())};
        const double latency = Milliseconds(lastDelivery - commit).count();
        state.SetIterationTime(latency / 1000);
        latencies.push_back(latency);
        mainTimes.push_back(Milliseconds(busy).count());
        writeTimes.push_back(Milliseconds(writeEnded - writeStarted).count());
        ++round;
    }
    writer.sync([&] { writerDb.reset(); }); // the writer's instance closes on its thread
    setMainQueueWakeup({});
    auto median = [](std::vector<double> values) {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["latency_ms"] = median(latencies);
    state.counters["main_ms"] = median(mainTimes);
    state.counters["write_ms"] = median(writeTimes);
    state.counters["faces"] = static_cast<double>(results.front()->count());
}
BENCHMARK(BM_LiveResultsDeliverOneChangedFace)
    ->ArgsProduct({{1, 3}, {0, 1}})
    ->ArgNames({"observed", "moves"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FacesOfOneTagAsItsLiveSet(benchmark::State& state)
{
    Library& lib = library();
    std::size_t count = 0;
    int round = 0;
    for (auto _ : state) {
        FontTagResults tagged(lib.db, lib.tags[static_cast<std::size_t>(round++ % tagCount)]);
        count = tagged.count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["faces"] = static_cast<double>(count);
}
BENCHMARK(BM_FacesOfOneTagAsItsLiveSet)->Unit(benchmark::kMillisecond);

void BM_FacesOfOneTagByQuery(benchmark::State& state)
{
    Library& lib = library();
    std::size_t count = 0;
    int round = 0;
    for (auto _ : state) {
        const auto& tag = lib.tags[static_cast<std::size_t>(round++ % tagCount)];
        auto keys = lib.db->keys<ManagedFont>(
            {StorePredicate::any("tags.name", StorePredicate::Operator::equal, tag.name), {{"name", true}}});
        count = keys.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["faces"] = static_cast<double>(count);
}
BENCHMARK(BM_FacesOfOneTagByQuery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
