#include "base/dispatch/ConcurrentPerform.h"
#include "base/dispatch/ConcurrentRun.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/DispatchSemaphore.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {
constexpr auto hangGuard = 20s;
}

TEST(ConcurrentPerform, RunsEveryIterationExactlyOnce)
{
    for (std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
        std::vector<std::atomic<int>> hits(count);
        concurrentPerform(count, [&](std::size_t i) { ++hits[i]; });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(hits[i].load(), 1) << "iteration " << i << " of " << count;
    }
}

TEST(ConcurrentPerform, IterationsRunSideBySide)
{
    // Three iterations that each wait for all three to have started.
    std::atomic<int> arrived{0};
    std::atomic<bool> allMet{true};
    concurrentPerform(3, [&](std::size_t) {
        ++arrived;
        const auto deadline = std::chrono::steady_clock::now() + hangGuard;
        while (arrived.load() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (arrived.load() < 3)
            allMet = false;
    });
    EXPECT_TRUE(allMet.load());
}

TEST(ConcurrentPerform, RethrowsTheFirstFailureAfterTheRunningIterations)
{
    std::atomic<int> running{0};
    try {
        concurrentPerform(200, [&](std::size_t i) {
            ++running;
            if (i == 5)
                throw std::runtime_error("iteration 5");
            std::this_thread::sleep_for(1ms);
            --running;
        });
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "iteration 5");
    }
    // Only the failed iteration is still counted: every other one had returned.
    EXPECT_EQ(running.load(), 1);
}

TEST(ConcurrentPerform, ARunInsideAnIterationGetsThreadsBeforeTheOuterRunEnds)
{
    // The outer run keeps every pool thread busy with many short iterations;
    // the run started in its first iteration (a collection's faces among many
    // files) has a second iteration that must start on another thread while
    // the outer run still has iterations to hand out, not only after it.
    constexpr std::size_t outerCount = 20000;
    const auto mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> engaged; // pool threads at work on the outer run
    std::atomic<std::size_t> outerStarted{0};
    std::atomic<bool> secondStarted{false};
    std::atomic<std::size_t> outerStartedThen{outerCount};
    // The outer iterations hold until the nested run is about to start: on a
    // loaded machine the last pool thread can wake so late that the others
    // have taken every outer iteration by then, which would say nothing of
    // how the nested run is served.
    std::atomic<bool> nestedStarting{false};
    const auto deadline = std::chrono::steady_clock::now() + hangGuard;
    concurrentPerform(outerCount, [&](std::size_t i) {
        if (std::this_thread::get_id() != mainThread) {
            std::lock_guard lock(mutex);
            engaged.insert(std::this_thread::get_id());
        }
        ++outerStarted;
        if (i != 0) {
            while (!nestedStarting.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(100us);
            std::this_thread::sleep_for(100us);
            return;
        }
        auto allEngaged = [&] {
            std::lock_guard lock(mutex);
            return engaged.size() >= ConcurrentRun::poolThreadCount();
        };
        while (!allEngaged() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100us);
        const auto caller = std::this_thread::get_id();
        nestedStarting = true;
        concurrentPerform(2, [&](std::size_t nested) {
            if (nested == 1) {
                if (std::this_thread::get_id() != caller)
                    outerStartedThen = outerStarted.load();
                secondStarted = true;
                return;
            }
            while (!secondStarted.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(100us);
        });
    });
    EXPECT_LT(outerStartedThen.load(), outerCount);
}

TEST(ConcurrentPerform, CallersOnEveryPoolThreadStillFinish)
{
    // Occupy the whole pool (and more) with callers of concurrentPerform: their
    // helpers cannot start, so each caller must do its own iterations.
    const int callers = static_cast<int>(std::thread::hardware_concurrency()) * 2 + 2;
    DispatchSemaphore finished(0);
    std::atomic<int> total{0};
    for (int c = 0; c < callers; ++c)
        DispatchQueue::global().async([&] {
            concurrentPerform(50, [&](std::size_t) {
                // Nested once more, as a pool job calling a parallel algorithm would.
                concurrentPerform(2, [&](std::size_t) { ++total; });
            });
            finished.signal();
        });
    for (int c = 0; c < callers; ++c)
        ASSERT_TRUE(finished.wait(hangGuard)) << "caller " << c << " deadlocked";
    EXPECT_EQ(total.load(), callers * 100);
}

TEST(ConcurrentRun, PerformLastTakesFromTheEnd)
{
    // Without helpers: the two ends meet, and every iteration runs once.
    std::vector<int> ran;
    const std::function<void(std::size_t)> body = [&](std::size_t i) { ran.push_back(static_cast<int>(i)); };
    ConcurrentRun run(5, body, 0);
    EXPECT_TRUE(run.performLast());
    EXPECT_TRUE(run.performOne());
    EXPECT_TRUE(run.performLast());
    run.wait();
    EXPECT_FALSE(run.performLast());
    EXPECT_FALSE(run.performOne());
    EXPECT_EQ(ran, (std::vector<int>{4, 0, 3, 1, 2}));
}

TEST(ConcurrentRun, AStoppedRunSkipsWhatItHadNotHandedOut)
{
    // Without helpers every iteration runs on the caller, one at a time.
    std::vector<int> ran;
    const std::function<void(std::size_t)> body = [&](std::size_t i) { ran.push_back(static_cast<int>(i)); };
    {
        ConcurrentRun run(5, body, 0);
        EXPECT_TRUE(run.performOne());
        EXPECT_TRUE(run.performOne());
        run.stop();
        EXPECT_TRUE(run.performOne()); // handed out, but skipped
        run.wait();
        EXPECT_FALSE(run.performOne());
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));

    // Waiting runs the rest; a body's failure stops the others and passes on.
    ran.clear();
    const std::function<void(std::size_t)> failing = [&](std::size_t i) {
        ran.push_back(static_cast<int>(i));
        if (i == 2)
            throw std::runtime_error("third");
    };
    ConcurrentRun run(6, failing, 0);
    EXPECT_THROW(run.wait(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));

    // A run left without waiting still waits for the iterations its helpers
    // are running, which may reference the caller's data.
    std::atomic<int> running{0};
    std::atomic<int> entered{0};
    const std::function<void(std::size_t)> slow = [&](std::size_t) {
        ++running;
        ++entered;
        std::this_thread::sleep_for(2ms);
        --running;
    };
    {
        ConcurrentRun left(1000, slow, 2);
        const auto deadline = std::chrono::steady_clock::now() + hangGuard;
        while (entered.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    EXPECT_EQ(running.load(), 0);
    EXPECT_LT(entered.load(), 1000);
}

TEST(ConcurrentRun, UsableCoresFollowTheThreadsAffinity)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(ConcurrentRun::usableCoreCount(), static_cast<std::size_t>(CPU_COUNT(&all)));

    // A thread held to one processor (as `taskset` holds a process) has one
    // core to use, not the machine's count.
    std::size_t narrowed = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            narrowed = ConcurrentRun::usableCoreCount();
    }).join();
    EXPECT_EQ(narrowed, 1u);
}
