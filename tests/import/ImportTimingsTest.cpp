#include "import/ImportTimings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using Stage = ImportTimings::Stage;

TEST(ImportTimings, AStageSpansFromItsEarliestStartToItsLatestEndAcrossThreads)
{
    // Stretches added from several threads at once, in no order; one of them
    // holds the others (a worker's file read while the run's thread waits).
    const auto origin = std::chrono::steady_clock::now();
    struct Stretch {
        std::chrono::milliseconds from, to;
    };
    const Stretch stretches[] = {{30ms, 40ms}, {5ms, 12ms}, {50ms, 55ms}, {10ms, 60ms}, {20ms, 25ms}};
    ImportTimings timings;
    std::vector<std::thread> threads;
    for (const auto& stretch : stretches)
        threads.emplace_back(
            [&timings, &origin, stretch] { timings.add(Stage::reading, origin + stretch.from, origin + stretch.to); });
    for (auto& thread : threads)
        thread.join();

    const auto reading = timings.total(Stage::reading);
    EXPECT_EQ(reading.count, 5);
    EXPECT_EQ(reading.time, 10ms + 7ms + 5ms + 50ms + 5ms);
    EXPECT_EQ(reading.first, origin + 5ms);
    EXPECT_EQ(reading.last, origin + 60ms);
    EXPECT_EQ(reading.span(), 55ms);

    // A stage that never ran spans nothing.
    const auto store = timings.total(Stage::store);
    EXPECT_EQ(store.count, 0);
    EXPECT_EQ(store.span(), 0ns);
}

TEST(ImportTimings, AScopeAddsItsOwnStretchAndNothingWithoutTimings)
{
    ImportTimings timings;
    const auto before = std::chrono::steady_clock::now();
    {
        ImportTimings::Scope timed(&timings, Stage::triage);
        std::this_thread::sleep_for(2ms);
    }
    const auto after = std::chrono::steady_clock::now();
    const auto triage = timings.total(Stage::triage);
    EXPECT_EQ(triage.count, 1);
    EXPECT_GE(triage.first, before);
    EXPECT_LE(triage.last, after);
    EXPECT_EQ(triage.span(), triage.time);
    EXPECT_GE(triage.time, 2ms);

    ImportTimings::Scope untimed(nullptr, Stage::triage); // the program's case: no timings, no clock
}
