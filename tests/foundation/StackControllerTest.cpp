#include "foundation/StackController.h"

#include "base/dispatch/DispatchSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

constexpr auto hangGuard = 20s;

// Records the order in which jobs start, and counts finished jobs.
class Recorder {
public:
    StackController::Job job(const std::string& name)
    {
        return [this, name] {
            {
                std::lock_guard lock(mutex_);
                order_.push_back(name);
            }
            finished_.signal();
        };
    }

    // A job that records itself, then blocks until released.
    StackController::Job blocking(const std::string& name, DispatchSemaphore& running, DispatchSemaphore& release)
    {
        return [this, name, &running, &release] {
            {
                std::lock_guard lock(mutex_);
                order_.push_back(name);
            }
            running.signal();
            release.wait();
            finished_.signal();
        };
    }

    bool waitForJobs(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!finished_.wait(hangGuard))
                return false;
        }
        return true;
    }

    std::vector<std::string> order()
    {
        std::lock_guard lock(mutex_);
        return order_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> order_;
    DispatchSemaphore finished_{0};
};

// Waits until the operator has taken every recorded job off the stack.
bool waitUntilTaken(const StackController& stack)
{
    const auto deadline = std::chrono::steady_clock::now() + hangGuard;
    while (stack.pendingCount() != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(StackController, QueueLabels)
{
    struct Case {
        std::string name;
        std::string stackLabel, operatorLabel;
    };
    StackController custom(2, "thumbnails");
    const std::pair<const StackController*, Case> cases[] = {
        {&StackController::defaultStack(),
         {"default", "com.tallowmere.glyphora.default.stackQ", "com.tallowmere.glyphora.default.operatorQ"}},
        {&StackController::fontProviderStack(),
         {"fontProvider", "com.tallowmere.glyphora.fontProvider.stackQ",
          "com.tallowmere.glyphora.fontProvider.operatorQ"}},
        {&custom,
         {"thumbnails", "com.tallowmere.glyphora.thumbnails.stackQ", "com.tallowmere.glyphora.thumbnails.operatorQ"}},
    };
    for (const auto& [stack, c] : cases) {
        EXPECT_EQ(stack->stackQueueLabel(), c.stackLabel) << c.name;
        EXPECT_EQ(stack->operatorQueueLabel(), c.operatorLabel) << c.name;
    }
}

TEST(StackController, ConcurrencyBelowOneIsRefused)
{
    EXPECT_THROW(StackController(0, "none"), std::invalid_argument);
    EXPECT_THROW(StackController(-3, "negative"), std::invalid_argument);
}

TEST(StackController, NewestFirstBehindTheJobTheOperatorHolds)
{
    StackController stack(1, "test.newest");
    Recorder recorder;
    DispatchSemaphore xRunning(0), releaseX(0);
    stack.push(recorder.blocking("X", xRunning, releaseX));
    ASSERT_TRUE(xRunning.wait(hangGuard));
    // P is taken by the operator, which then waits for X's slot holding it.
    stack.push(recorder.job("P"));
    ASSERT_TRUE(waitUntilTaken(stack));
    stack.push(recorder.job("A"));
    stack.push(recorder.job("B"));
    stack.push(recorder.job("C"));
    EXPECT_EQ(stack.pendingCount(), 3u);
    releaseX.signal();
    ASSERT_TRUE(recorder.waitForJobs(5));
    EXPECT_EQ(recorder.order(), (std::vector<std::string>{"X", "P", "C", "B", "A"}));
}

TEST(StackController, NeverRunsMoreThanItsConcurrency)
{
    for (int concurrency : {1, 3}) {
        StackController stack(concurrency, "test.bound");
        std::atomic<int> running{0}, most{0}, done{0};
        DispatchSemaphore finished(0);
        const int jobs = 24;
        for (int i = 0; i < jobs; ++i)
            stack.push([&] {
                const int now = ++running;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(2ms);
                --running;
                ++done;
                finished.signal();
            });
        for (int i = 0; i < jobs; ++i)
            ASSERT_TRUE(finished.wait(hangGuard)) << "concurrency " << concurrency;
        EXPECT_EQ(done.load(), jobs);
        EXPECT_LE(most.load(), concurrency);
        EXPECT_GE(most.load(), 1);
    }
}

TEST(StackController, GroupedJobsWaitForRunGroupAndRunSideBySide)
{
    StackController stack(1, "test.group");
    std::atomic<int> started{0}, returned{0};
    std::atomic<bool> metEachOther{true};
    for (int i = 0; i < 3; ++i)
        stack.push(
            [&] {
                ++started;
                // Group jobs run in parallel and do not count against the concurrency of 1.
                const auto deadline = std::chrono::steady_clock::now() + hangGuard;
                while (started.load() < 3 && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                if (started.load() < 3)
                    metEachOther = false;
                ++returned;
            },
            true);
    EXPECT_EQ(stack.pendingCount(), 0u); // the pushes are recorded by now
    EXPECT_EQ(started.load(), 0);

    DispatchSemaphore completed(0);
    std::atomic<int> completions{0}, returnedAtCompletion{-1};
    stack.runGroup([&] {
        returnedAtCompletion = returned.load();
        ++completions;
        completed.signal();
    });
    ASSERT_TRUE(completed.wait(hangGuard));
    EXPECT_EQ(returnedAtCompletion.load(), 3);
    EXPECT_TRUE(metEachOther.load());

    // Nothing left in the group: the completion follows at once.
    stack.runGroup([&] {
        ++completions;
        completed.signal();
    });
    ASSERT_TRUE(completed.wait(hangGuard));
    EXPECT_EQ(completions.load(), 2);
    EXPECT_EQ(returned.load(), 3);
}

TEST(StackController, AGroupedPushBesideOneStackJobRunsNothingTwice)
{
    StackController stack(1, "test.extra");
    Recorder recorder;
    DispatchSemaphore xRunning(0), releaseX(0);
    stack.push(recorder.blocking("X", xRunning, releaseX));
    ASSERT_TRUE(xRunning.wait(hangGuard));
    stack.push(recorder.job("P"));
    ASSERT_TRUE(waitUntilTaken(stack));
    stack.push(recorder.job("A"));           // the stack holds exactly one job...
    stack.push(recorder.job("G"), true);     // ...so this schedules an extra operator run
    releaseX.signal();
    ASSERT_TRUE(recorder.waitForJobs(3));
    DispatchSemaphore completed(0);
    stack.runGroup([&] { completed.signal(); });
    ASSERT_TRUE(completed.wait(hangGuard));
    ASSERT_TRUE(recorder.waitForJobs(1));
    EXPECT_EQ(recorder.order(), (std::vector<std::string>{"X", "P", "A", "G"}));
}

TEST(StackController, APushFromInsideAJobIsReached)
{
    StackController stack(1, "test.inner");
    DispatchSemaphore innerRan(0);
    stack.push([&] { stack.push([&] { innerRan.signal(); }); });
    EXPECT_TRUE(innerRan.wait(hangGuard));
}

TEST(StackController, JobsStillRunAfterTheControllerIsGone)
{
    DispatchSemaphore ran(0);
    {
        StackController stack(2, "test.gone");
        for (int i = 0; i < 10; ++i)
            stack.push([&] {
                std::this_thread::sleep_for(1ms);
                ran.signal();
            });
    }
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(ran.wait(hangGuard)) << "job " << i << " was lost";
}

// The font provider's loads: one at a time, the latest request first.
TEST(StackController, FontProviderStackServesTheLatestRequestFirstOneAtATime)
{
    StackController& stack = StackController::fontProviderStack();
    EXPECT_EQ(&stack, &StackController::fontProviderStack()); // made once

    Recorder recorder;
    std::atomic<int> running{0}, most{0};
    auto counted = [&](StackController::Job job) {
        return [&, job = std::move(job)] {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            job();
            --running;
        };
    };

    DispatchSemaphore loading(0), finishLoad(0);
    stack.push(counted(recorder.blocking("running", loading, finishLoad)));
    ASSERT_TRUE(loading.wait(hangGuard));

    // Hold the stack's queue with a grouped job, so that both requests are
    // recorded before the operator looks at the stack again.
    DispatchSemaphore holding(0), releaseHold(0), groupDone(0);
    stack.push([&] {
        holding.signal();
        releaseHold.wait();
    }, true);
    stack.runGroup([&] { groupDone.signal(); });
    ASSERT_TRUE(holding.wait(hangGuard));
    stack.push(counted(recorder.job("first")));
    stack.push(counted(recorder.job("second")));
    releaseHold.signal();
    ASSERT_TRUE(groupDone.wait(hangGuard));

    finishLoad.signal();
    ASSERT_TRUE(recorder.waitForJobs(3));
    EXPECT_EQ(recorder.order(), (std::vector<std::string>{"running", "second", "first"}));
    EXPECT_EQ(most.load(), 1);
}
