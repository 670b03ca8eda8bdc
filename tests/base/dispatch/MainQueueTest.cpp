#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

constexpr auto hangGuard = std::chrono::milliseconds(20s);

// Every test leaves the process-wide main queue empty and without a hook.
class MainQueue : public ::testing::Test {
protected:
    void TearDown() override
    {
        setMainQueueWakeup({});
        while (drainMainQueue() > 0) {
        }
    }
};

} // namespace

TEST_F(MainQueue, TheTestThreadIsTheMainThread)
{
    EXPECT_TRUE(isMainThread());
    EXPECT_TRUE(DispatchQueue::main().isCurrent());
    EXPECT_EQ(DispatchQueue::main().label(), dispatchLabel("main"));
    auto elsewhere = std::async(std::launch::async, [] { return isMainThread() || DispatchQueue::main().isCurrent(); });
    EXPECT_FALSE(elsewhere.get());
}

TEST_F(MainQueue, MarkingAnotherThreadMovesTheRole)
{
    auto other = std::async(std::launch::async, [] {
        markMainThread();
        return isMainThread();
    });
    EXPECT_TRUE(other.get());
    EXPECT_FALSE(isMainThread());
    markMainThread(); // back to the test thread
    EXPECT_TRUE(isMainThread());
}

TEST_F(MainQueue, DrainRunsPostedWorkOnTheMainThreadInOrder)
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    auto poster = std::async(std::launch::async, [&] {
        for (int i = 0; i < 5; ++i)
            DispatchQueue::main().async([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    poster.get();
    EXPECT_TRUE(order.empty()); // nothing runs until the main thread drains
    EXPECT_EQ(drainMainQueue(), 5u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(drainMainQueue(), 0u);
}

TEST_F(MainQueue, WorkPostedDuringADrainWaitsForTheNext)
{
    std::vector<std::string> order;
    DispatchQueue::main().async([&] {
        order.push_back("first");
        DispatchQueue::main().async([&] { order.push_back("posted by first"); });
    });
    DispatchQueue::main().async([&] { order.push_back("second"); });
    EXPECT_EQ(drainMainQueue(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(drainMainQueue(), 1u);
    EXPECT_EQ(order.back(), "posted by first");
}

TEST_F(MainQueue, AFailingItemLeavesTheRestQueued)
{
    std::vector<int> ran;
    DispatchQueue::main().async([&] { ran.push_back(1); });
    DispatchQueue::main().async([] { throw std::runtime_error("item failed"); });
    DispatchQueue::main().async([&] { ran.push_back(3); });
    EXPECT_THROW(drainMainQueue(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(drainMainQueue(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(MainQueue, DrainOffTheMainThreadIsRefused)
{
    auto attempt = std::async(std::launch::async, [] {
        try {
            drainMainQueue();
        } catch (const std::logic_error&) {
            return true;
        }
        return false;
    });
    EXPECT_TRUE(attempt.get());
}

TEST_F(MainQueue, WakeupIsCalledOncePerDrainCycle)
{
    std::atomic<int> wakeups{0};
    setMainQueueWakeup([&] { ++wakeups; });
    DispatchQueue::main().async([] {});
    DispatchQueue::main().async([] {});
    EXPECT_EQ(wakeups.load(), 1); // the second post finds a wake-up outstanding
    drainMainQueue();
    std::thread([] { DispatchQueue::main().async([] {}); }).join();
    EXPECT_EQ(wakeups.load(), 2);
    // Work posted by a running item needs a fresh wake-up, or it would stall.
    DispatchQueue::main().async([] { DispatchQueue::main().async([] {}); });
    drainMainQueue();
    EXPECT_EQ(wakeups.load(), 3);
    EXPECT_EQ(drainMainQueue(), 1u);
    EXPECT_EQ(wakeups.load(), 3);
    setMainQueueWakeup({});
    DispatchQueue::main().async([] {});
    EXPECT_EQ(wakeups.load(), 3);
}

TEST_F(MainQueue, InstallingAHookWakesForWorkAlreadyWaiting)
{
    DispatchQueue::main().async([] {});
    std::atomic<int> wakeups{0};
    setMainQueueWakeup([&] { ++wakeups; });
    EXPECT_EQ(wakeups.load(), 1);
}

TEST_F(MainQueue, ADrainWithADeadlineLeavesTheRestForTheNextWakeup)
{
    std::atomic<int> wakeups{0};
    setMainQueueWakeup([&] { ++wakeups; });
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i)
        DispatchQueue::main().async([&ran, i] { ran.push_back(i); });
    EXPECT_EQ(wakeups.load(), 1);

    // A deadline already past still runs one item; the rest asks for a turn.
    EXPECT_EQ(drainMainQueueUntil(std::chrono::steady_clock::now()), 1u);
    EXPECT_EQ(ran, std::vector<int>{0});
    EXPECT_EQ(wakeups.load(), 2);
    // Time enough: the rest runs, and nothing is left to wake for.
    EXPECT_EQ(drainMainQueueUntil(std::chrono::steady_clock::now() + hangGuard), 2u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(wakeups.load(), 2);
}

TEST_F(MainQueue, InstallingAHookHandsBackTheOneBefore)
{
    std::atomic<int> outer{0}, inner{0};
    EXPECT_FALSE(setMainQueueWakeup([&] { ++outer; }));
    auto previous = setMainQueueWakeup([&] { ++inner; });
    DispatchQueue::main().async([] {});
    EXPECT_EQ(inner.load(), 1);
    drainMainQueue();
    setMainQueueWakeup(std::move(previous));
    DispatchQueue::main().async([] {});
    EXPECT_EQ(outer.load(), 1);
    EXPECT_EQ(inner.load(), 1);
}

TEST_F(MainQueue, DrainUntilPumpsWorkAsItArrives)
{
    std::atomic<int> done{0};
    auto poster = std::async(std::launch::async, [&] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(5ms);
            DispatchQueue::main().async([&] { ++done; });
        }
    });
    EXPECT_TRUE(drainMainQueue([&] { return done.load() == 3; }, hangGuard));
    poster.get();
}

TEST_F(MainQueue, DrainUntilGivesUpAtTheTimeout)
{
    EXPECT_FALSE(drainMainQueue([] { return false; }, 30ms));
    // A predicate that already holds returns at once, draining nothing.
    bool ran = false;
    DispatchQueue::main().async([&] { ran = true; });
    EXPECT_TRUE(drainMainQueue([] { return true; }, 0ms));
    EXPECT_FALSE(ran);
}

// Work announced by another thread: the pump by hand waits for it, the event
// loop's drain does not, and an announcement withdrawn with nothing posted
// lets the pump go on. An announcement moves with its handle.
TEST_F(MainQueue, TheHandPumpWaitsForAnnouncedWork)
{
    std::promise<void> go;
    auto poster = std::async(std::launch::async, [announced = announceMainQueueWork(), go = go.get_future()]() mutable {
        go.wait();
        DispatchQueue::main().async([] {});
        MainQueueAnnouncement moved = std::move(announced);
        EXPECT_TRUE(moved);
        EXPECT_FALSE(announced);
    });
    EXPECT_EQ(drainMainQueueNow(), 0u);
    go.set_value();
    EXPECT_EQ(drainMainQueue(), 1u);
    poster.get();

    auto withdrawn = announceMainQueueWork();
    std::thread([&] { withdrawn.reset(); }).join();
    EXPECT_EQ(drainMainQueue(), 0u);
}

TEST_F(MainQueue, SyncFromAnotherThreadRunsOnTheMainThread)
{
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> finished{false};
    auto caller = std::async(std::launch::async, [&] {
        auto id = DispatchQueue::main().sync([] { return std::this_thread::get_id(); });
        bool failed = false;
        try {
            DispatchQueue::main().sync([] { throw std::runtime_error("on main"); });
        } catch (const std::runtime_error&) {
            failed = true;
        }
        finished = true;
        return id == mainId && failed;
    });
    ASSERT_TRUE(drainMainQueue([&] { return finished.load(); }, hangGuard));
    EXPECT_TRUE(caller.get());
}

TEST_F(MainQueue, SyncOnTheMainThreadRunsInline)
{
    EXPECT_EQ(DispatchQueue::main().sync([] { return 42; }), 42);
    // Also through a serial queue's sync, whose work runs on the calling thread.
    DispatchQueue serial(dispatchLabel("test.main.nested"));
    EXPECT_EQ(serial.sync([] { return DispatchQueue::main().sync([] { return isMainThread() ? 1 : 0; }); }), 1);
}

TEST_F(MainQueue, AsyncAfterReachesTheMainQueue)
{
    std::atomic<bool> ran{false};
    DispatchQueue::main().asyncAfter(10ms, [&] { ran = true; });
    EXPECT_TRUE(drainMainQueue([&] { return ran.load(); }, hangGuard));
}

TEST(MainQueueDeathTest, AssertMainThreadEndsTheProcessOffTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    assertMainThread("the list view"); // passes on the main thread
    EXPECT_DEATH(std::thread([] { assertMainThread("the list view"); }).join(),
                 "the list view must run on the main thread");
}
