// The library store at the size of a large collection: 100,000 faces.
//  - storing them in one transaction;
//  - a live result of all faces sorted by name, from the commit of a change
//    of one face to the delivery of that change on the main queue (the goal
//    is one frame, 16 ms): a face whose place stays, and one that moves;
//  - the faces of one tag, as the tag's live set and as a query.

#include "foundation/Logger.h"
#include "platform/dispatch/MainQueue.h"
#include "storage/Database.h"
#include "storage/FontTagResults.h"
#include "storage/LiveResults.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <memory>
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

// Arg 0: a change of notes, the face keeps its place (a modification).
// Arg 1: a rename that moves the face to another place (a deletion and an insertion).
// The time is from the commit (when the write returns) to the delivery on the
// main queue; "write_ms" is the write transaction itself.
void BM_LiveResultDeliversOneChangedFace(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Library& lib = library();
    auto results = LiveResults<ManagedFont>::make(lib.db, {{}, {{"name", true}}});
    std::size_t delivered = 0;
    std::size_t lastSize = 0;
    auto token = results->observe([&](const CollectionChange& change) {
        if (auto* update = change.asUpdate()) {
            ++delivered;
            lastSize = update->deletions.size() + update->insertions.size() + update->modifications.size();
        }
    });
    while (drainMainQueue() > 0) {
    }
    const bool moves = state.range(0) == 1;
    static int round = 0; // every run of the benchmark writes new values
    double writing = 0;
    for (auto _ : state) {
        const ObjectKey key = lib.faces[static_cast<std::size_t>(round * 997 % faceCount)];
        const std::size_t before = delivered;
        const auto started = Clock::now();
        lib.db->write([&] {
            lib.db->modify<ManagedFont>(key, [&](ManagedFont& font) {
                if (moves)
                    font.name = "Moved" + std::to_string(round) + font.name;
                else
                    font.notes = "note " + std::to_string(round);
            });
        });
        const auto committed = Clock::now();
        while (delivered == before)
            drainMainQueue();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - committed).count());
        writing += std::chrono::duration<double, std::milli>(committed - started).count();
        ++round;
    }
    if (lastSize != (moves ? 2u : 1u))
        state.SkipWithError("the delivered change has the wrong size");
    state.counters["faces"] = static_cast<double>(results->count());
    state.counters["write_ms"] = writing / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LiveResultDeliversOneChangedFace)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
