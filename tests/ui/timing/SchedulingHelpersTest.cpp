#include "ui/timing/SchedulingHelpers.h"

#include "base/dispatch/MainQueue.h"

#include "ManualTimedQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using glyphora::testing::ManualTimedQueue;
using ::testing::DoubleNear;
using ::testing::Pointwise;

namespace {

// What ran and when, in seconds since the test began.
struct Run {
    std::string name;
    double at;
};

class Timeline {
public:
    Timeline() : queue(std::make_shared<ManualTimedQueue>()), start_(queue->now()) {}

    std::function<void()> action(std::string name)
    {
        return [this, name] { runs.push_back({name, elapsed()}); };
    }
    double elapsed() const { return std::chrono::duration<double>(queue->now() - start_).count(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& run : runs)
            result.push_back(run.name);
        return result;
    }
    std::vector<double> times() const
    {
        std::vector<double> result;
        for (const auto& run : runs)
            result.push_back(run.at);
        return result;
    }

    std::shared_ptr<ManualTimedQueue> queue;
    std::vector<Run> runs;

private:
    TimedQueue::Clock::time_point start_;
};

MATCHER_P(TimesAre, expected, "")
{
    return ::testing::ExplainMatchResult(Pointwise(DoubleNear(1e-6), expected), arg, result_listener);
}

TEST(Debouncer, OnlyTheLastCallOfABurstRunsOneDelayAfterIt)
{
    Timeline timeline;
    Debouncer debounce(timeline.queue);
    debounce(300ms, timeline.action("first"));
    timeline.queue->advance(100ms);
    debounce(300ms, timeline.action("second"));
    timeline.queue->advance(100ms);
    debounce(300ms, timeline.action("third"));
    timeline.queue->advance(1s);
    EXPECT_EQ(timeline.names(), std::vector<std::string>{"third"});
    EXPECT_THAT(timeline.times(), TimesAre(std::vector<double>{0.5}));

    // After a quiet period a new burst starts over.
    debounce(300ms, timeline.action("later"));
    timeline.queue->advance(1s);
    EXPECT_EQ(timeline.names(), (std::vector<std::string>{"third", "later"}));
}

TEST(Debouncer, DestroyingItCallsOffTheWaitingAction)
{
    Timeline timeline;
    {
        Debouncer debounce(timeline.queue);
        debounce(300ms, timeline.action("never"));
    }
    timeline.queue->advance(1s);
    EXPECT_TRUE(timeline.runs.empty());
}

TEST(Debouncer, OnTheRealMainQueue)
{
    std::vector<std::string> runs;
    Debouncer debounce; // the main queue on the steady clock
    debounce(20ms, [&] { runs.push_back("replaced"); });
    debounce(20ms, [&] { runs.push_back("last"); });
    // Equal delays keep their order: the replaced item came due first.
    EXPECT_TRUE(drainMainQueue([&] { return !runs.empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(runs, std::vector<std::string>{"last"});
}

TEST(Throttle, CallsAreRunOrDroppedByTheirTime)
{
    struct Case {
        const char* name;
        bool leading;
        std::vector<double> callsAt; // seconds
        std::vector<double> runsAt;
    };
    const Case cases[] = {
        {"leading: the first runs at once, the next one interval after its call, the third is dropped", true,
         {0, 0.05, 0.1}, {0, 0.15}},
        {"leading: a call more than an interval after the last run runs at once", true, {0, 0.25}, {0, 0.25}},
        {"leading: exactly one interval after the last run still waits", true, {0, 0.1}, {0, 0.2}},
        {"trailing: every accepted call runs one interval after it", false, {0, 0.05, 0.12, 0.3}, {0.1, 0.22, 0.4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timeline timeline;
        Throttle throttle(100ms, c.leading, timeline.action("run"), timeline.queue);
        for (double at : c.callsAt) {
            timeline.queue->advance(TimedQueue::Interval(at - timeline.elapsed()));
            throttle();
        }
        timeline.queue->advance(1s);
        EXPECT_THAT(timeline.times(), TimesAre(c.runsAt));
    }
}

TEST(Throttle, DestroyingItCallsOffTheWaitingRun)
{
    Timeline timeline;
    {
        Throttle throttle(100ms, false, timeline.action("never"), timeline.queue);
        throttle();
    }
    timeline.queue->advance(1s);
    EXPECT_TRUE(timeline.runs.empty());
}

TEST(RetryAfter, CountsDownTheAttempts)
{
    struct Case {
        const char* name;
        int attempts;
        std::optional<double> retryDelay; // the body retries with it while attempts are left
        std::vector<int> remainingSeen;
        std::vector<double> calledAt;
    };
    const Case cases[] = {
        {"no attempts: the body never runs", 0, 0.5, {}, {}},
        {"negative attempts: the body never runs", -2, 0.5, {}, {}},
        {"one attempt: one call with none left", 1, 0.5, {0}, {1}},
        {"three attempts, each retried", 3, 0.5, {2, 1, 0}, {1, 1.5, 2}},
        {"the body stops by itself", 3, std::nullopt, {2}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timeline timeline;
        std::vector<int> remainingSeen;
        retryAfter(1s, c.attempts, [&](const RetryFunction& retry, int remaining) {
            remainingSeen.push_back(remaining);
            timeline.runs.push_back({"body", timeline.elapsed()});
            if (c.retryDelay)
                retry(TimedQueue::Interval(*c.retryDelay)); // past the last attempt: nothing
        }, timeline.queue);
        timeline.queue->advance(10s);
        EXPECT_EQ(remainingSeen, c.remainingSeen);
        EXPECT_THAT(timeline.times(), TimesAre(c.calledAt));
        EXPECT_EQ(timeline.queue->waitingCount(), 0u);
    }
}

TEST(RetryAfter, TheAutoActivatorsGrowingDelays)
{
    // (20 - remaining) * 0.3 + 1.0 seconds between launches of its helper.
    Timeline timeline;
    retryAfter(0s, 20, [&](const RetryFunction& retry, int remaining) {
        timeline.runs.push_back({"launch", timeline.elapsed()});
        if (timeline.runs.size() < 3)
            retry(TimedQueue::Interval((20 - remaining) * 0.3 + 1.0));
    }, timeline.queue);
    timeline.queue->advance(10s);
    EXPECT_THAT(timeline.times(), TimesAre(std::vector<double>{0, 1.3, 2.9}));
}

} // namespace
