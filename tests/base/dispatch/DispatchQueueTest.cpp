#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/DispatchSemaphore.h"
#include "base/dispatch/DispatchWorkItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

// Generous: only a hang guard, never a measure of speed.
constexpr auto hangGuard = 20s;

// Waits until everything submitted to the queue before this call has run.
void flush(const DispatchQueue& queue)
{
    queue.sync([] {});
}

} // namespace

TEST(DispatchLabel, PrefixesTheProgramsReverseDomain)
{
    struct Case {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"storage", "com.tallowmere.glyphora.storage"},
        {"default.stackQ", "com.tallowmere.glyphora.default.stackQ"},
        {"fontProvider.operatorQ", "com.tallowmere.glyphora.fontProvider.operatorQ"},
        {"", "com.tallowmere.glyphora."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dispatchLabel(c.name), c.label) << c.name;
        EXPECT_EQ(DispatchQueue(dispatchLabel(c.name)).label(), c.label) << c.name;
    }
}

TEST(SerialQueue, RunsItemsOneAtATimeInSubmissionOrder)
{
    DispatchQueue queue(dispatchLabel("test.order"));
    std::vector<int> order; // touched only on the queue, so a race would show as lost items
    int running = 0;
    int overlaps = 0;
    for (int i = 0; i < 2000; ++i) {
        queue.async([&, i] {
            if (++running != 1)
                ++overlaps;
            order.push_back(i);
            --running;
        });
    }
    flush(queue);
    ASSERT_EQ(order.size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_EQ(overlaps, 0);
}

TEST(SerialQueue, ItemsSubmittedFromManyThreadsAllRunExclusively)
{
    DispatchQueue queue(dispatchLabel("test.many"));
    long counter = 0; // not atomic: the queue is the only guard
    std::vector<std::thread> posters;
    for (int t = 0; t < 8; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                queue.async([&] { ++counter; });
        });
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(queue.sync([&] { return counter; }), 4000);
}

TEST(SerialQueue, SyncReturnsTheResultAndRethrows)
{
    DispatchQueue queue(dispatchLabel("test.sync"));
    EXPECT_EQ(queue.sync([] { return std::string("value"); }), "value");
    int target = 1;
    int& same = queue.sync([&]() -> int& { return target; });
    EXPECT_EQ(&same, &target);
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    // The queue goes on serving after a failed sync.
    EXPECT_EQ(queue.sync([] { return 7; }), 7);
}

TEST(SerialQueue, SyncWaitsForEarlierItemsAndHoldsTheQueue)
{
    DispatchQueue queue(dispatchLabel("test.turn"));
    DispatchSemaphore release(0);
    std::atomic<bool> firstDone{false};
    std::atomic<bool> laterRan{false};
    queue.async([&] {
        release.wait();
        firstDone = true;
    });
    auto syncer = std::async(std::launch::async, [&] {
        return queue.sync([&] {
            const bool earlierFinished = firstDone.load();
            // Work queued now waits until this sync has returned.
            queue.async([&] { laterRan = true; });
            std::this_thread::sleep_for(20ms);
            return earlierFinished && !laterRan.load() && queue.isCurrent();
        });
    });
    std::this_thread::sleep_for(20ms); // lets the syncer queue up behind the first item
    release.signal();
    ASSERT_EQ(syncer.wait_for(hangGuard), std::future_status::ready);
    EXPECT_TRUE(syncer.get());
    flush(queue);
    EXPECT_TRUE(laterRan.load());
}

TEST(SerialQueue, SyncOnTheQueueItIsOnRunsInline)
{
    DispatchQueue a(dispatchLabel("test.a"));
    DispatchQueue b(dispatchLabel("test.b"));
    auto done = std::async(std::launch::async, [&] {
        std::vector<std::string> steps;
        // Directly on itself from its own item.
        a.async([&] { a.sync([&] { steps.push_back("a in a"); }); });
        flush(a);
        // Through a nested sync: a -> b -> a.
        a.sync([&] {
            b.sync([&] {
                a.sync([&] { steps.push_back("a in b in a"); });
                steps.push_back(a.isCurrent() && b.isCurrent() ? "both current" : "lost track");
            });
        });
        return steps;
    });
    ASSERT_EQ(done.wait_for(hangGuard), std::future_status::ready);
    EXPECT_EQ(done.get(), (std::vector<std::string>{"a in a", "a in b in a", "both current"}));
}

TEST(SerialQueue, IsCurrentOnlyInsideItsOwnWork)
{
    DispatchQueue a(dispatchLabel("test.current.a"));
    DispatchQueue b(dispatchLabel("test.current.b"));
    EXPECT_FALSE(a.isCurrent());
    EXPECT_TRUE(a.sync([&] { return a.isCurrent() && !b.isCurrent(); }));
    std::promise<bool> seen;
    a.async([&] { seen.set_value(a.isCurrent() && !b.isCurrent()); });
    EXPECT_TRUE(seen.get_future().get());
    EXPECT_FALSE(a.isCurrent());
}

TEST(SerialQueue, CopiesAreTheSameQueue)
{
    DispatchQueue a(dispatchLabel("test.same"));
    DispatchQueue copy = a;
    EXPECT_TRUE(copy == a);
    EXPECT_FALSE(DispatchQueue(dispatchLabel("test.same")) == a);
    EXPECT_TRUE(a.sync([&] { return copy.isCurrent(); }));
}

TEST(SerialQueue, SubmittedWorkRunsAfterTheLastHandleIsGone)
{
    DispatchSemaphore done(0);
    {
        DispatchQueue queue(dispatchLabel("test.released"));
        queue.async([] { std::this_thread::sleep_for(10ms); });
        queue.async([&] { done.signal(); });
    }
    EXPECT_TRUE(done.wait(hangGuard));
}

TEST(SerialQueue, MayBeReleasedFromItsOwnWork)
{
    DispatchSemaphore done(0);
    auto holder = std::make_shared<DispatchQueue>(dispatchLabel("test.self.release"));
    DispatchQueue* queue = holder.get();
    queue->async([holder = std::move(holder), &done]() mutable {
        holder.reset(); // destroys the last handle on the queue's own thread
        done.signal();
    });
    EXPECT_TRUE(done.wait(hangGuard));
}

TEST(AsyncAfter, DeadlinesAreServedInOrder)
{
    DispatchQueue queue(dispatchLabel("test.after"));
    std::mutex mutex;
    std::vector<std::string> order;
    DispatchSemaphore done(0);
    auto record = [&](const char* name) {
        return [&, name] {
            std::unique_lock lock(mutex);
            order.push_back(name);
            const bool last = order.size() == 3;
            lock.unlock();
            if (last)
                done.signal();
        };
    };
    queue.asyncAfter(300ms, record("late"));
    queue.asyncAfter(100ms, record("early"));
    queue.asyncAfter(100ms, record("early, submitted second"));
    ASSERT_TRUE(done.wait(hangGuard));
    EXPECT_EQ(order, (std::vector<std::string>{"early", "early, submitted second", "late"}));
}

TEST(AsyncAfter, CancelledItemNeverRuns)
{
    DispatchQueue queue(dispatchLabel("test.after.cancel"));
    std::atomic<bool> cancelledRan{false};
    DispatchSemaphore marker(0);
    auto item = std::make_shared<DispatchWorkItem>([&] { cancelledRan = true; });
    queue.asyncAfter(50ms, item);
    item->cancel();
    // The marker's deadline is later, so by the time it ran the item had its turn.
    queue.asyncAfter(100ms, [&] { marker.signal(); });
    ASSERT_TRUE(marker.wait(hangGuard));
    flush(queue);
    EXPECT_FALSE(cancelledRan.load());
}

TEST(DispatchWorkItem, RunsUnlessCancelledBeforeItsTurn)
{
    struct Case {
        const char* name;
        bool cancelFirst;
        bool runs;
    };
    const Case cases[] = {{"not cancelled", false, true}, {"cancelled", true, false}};
    for (const auto& c : cases) {
        DispatchQueue queue(dispatchLabel("test.item"));
        DispatchSemaphore gate(0);
        std::atomic<bool> ran{false};
        auto item = std::make_shared<DispatchWorkItem>([&] { ran = true; });
        queue.async([&] { gate.wait(); }); // holds the queue until the item is queued
        queue.async(item);
        if (c.cancelFirst)
            item->cancel();
        EXPECT_EQ(item->isCancelled(), c.cancelFirst) << c.name;
        gate.signal();
        flush(queue);
        EXPECT_EQ(ran.load(), c.runs) << c.name;
    }
}

TEST(DispatchWorkItem, CancelDuringARunDoesNotInterruptIt)
{
    DispatchSemaphore started(0), proceed(0);
    std::atomic<bool> finished{false};
    auto item = std::make_shared<DispatchWorkItem>([&] {
        started.signal();
        proceed.wait();
        finished = true;
    });
    DispatchQueue queue(dispatchLabel("test.item.running"));
    queue.async(item);
    ASSERT_TRUE(started.wait(hangGuard));
    item->cancel();
    proceed.signal();
    flush(queue);
    EXPECT_TRUE(finished.load());
    // Cancelled now: a later perform does nothing.
    finished = false;
    item->perform();
    EXPECT_FALSE(finished.load());
}

TEST(GlobalQueue, RunsWorkInParallelOffTheCallingThread)
{
    // Two items that each wait for the other can only finish side by side.
    DispatchSemaphore a(0), b(0), done(0);
    std::atomic<bool> offCaller{true};
    const auto caller = std::this_thread::get_id();
    auto global = DispatchQueue::global(QualityOfService::utility);
    global.async([&] {
        offCaller = offCaller && std::this_thread::get_id() != caller && DispatchQueue::global().isCurrent();
        a.signal();
        if (b.wait(hangGuard))
            done.signal();
    });
    global.async([&] {
        offCaller = offCaller && std::this_thread::get_id() != caller;
        b.signal();
        if (a.wait(hangGuard))
            done.signal();
    });
    EXPECT_TRUE(done.wait(hangGuard));
    EXPECT_TRUE(done.wait(hangGuard));
    EXPECT_TRUE(offCaller.load());
    EXPECT_FALSE(DispatchQueue::global().isCurrent());
    // Every quality of service reaches the same pool.
    EXPECT_TRUE(DispatchQueue::global(QualityOfService::background) == DispatchQueue::global());
}
