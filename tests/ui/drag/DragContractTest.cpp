#include "ui/drag/DragCompletion.h"
#include "ui/drag/DragNotifications.h"
#include "ui/drag/DragStarter.h"
#include "ui/drag/DropResult.h"

#include "ManualTimedQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::ManualTimedQueue;

namespace {

TEST(DropResultFulfillerTest, FulfilsOnceAndReportsDroppedWorkAsNone)
{
    DropResultPromise promise;
    std::vector<DragOperation> seen;
    promise.addCallback([&](const DragOperation& op) { seen.push_back(op); });
    {
        DropResultFulfiller fulfil(promise);
        fulfil(DragOperations::generic);
        fulfil(DragOperations::deleteOperation);
    }
    EXPECT_EQ(seen, std::vector<DragOperation>{DragOperations::generic});
    EXPECT_EQ(promise.value(), DragOperations::generic);

    DropResultPromise dropped;
    { DropResultFulfiller unused(dropped); }
    EXPECT_EQ(dropped.value(), DragOperations::none);

    // A promise nobody keeps is not kept alive by its fulfiller.
    std::optional<DropResultPromise> released{DropResultPromise()};
    const DropResultPromise::Weak weak(*released);
    DropResultFulfiller late(*released);
    released.reset();
    EXPECT_TRUE(weak.expired());
    late(DragOperations::copy);
}

// One drag's end, watched: what onDragHandled got and when "dragStopped" came.
struct DragEndWatch {
    std::shared_ptr<ManualTimedQueue> queue = std::make_shared<ManualTimedQueue>();
    NotificationCenter center;
    int source = 0;
    DragCompletion completion{&source, queue, center};
    std::vector<DragOperation> handled;
    std::vector<std::optional<std::int64_t>> stopped;
    NotificationCenter::Token token;

    DragEndWatch()
    {
        completion.setOnDragHandled([this](DragOperation op) { handled.push_back(op); });
        token = center.addObserver(DragNotifications::dragStopped, &source, [this](const Notification& n) {
            // onDragHandled runs first.
            EXPECT_EQ(handled.size(), stopped.size() + 1);
            stopped.push_back(DragNotifications::session(n));
        });
    }
};

TEST(DragCompletionTest, HandlesTheDragWithTheRightOperationAtTheRightTime)
{
    struct Case {
        const char* name;
        bool targetPromise;
        std::optional<DragOperation> fulfilledBeforeEnd;
        std::optional<double> fulfilledAfter; // seconds after the end
        bool dropWork;                        // the target drops its work after 1 s
        DragOperation expected;
        double stoppedAfter;
    };
    const std::vector<Case> cases = {
        {"no promise: the session's operation at once", false, std::nullopt, std::nullopt, false,
         DragOperations::copy, 0},
        {"fulfilled before the end: the target's operation at once", true, DragOperations::deleteOperation,
         std::nullopt, false, DragOperations::deleteOperation, 0},
        {"fulfilled late: dragStopped waits for it", true, std::nullopt, 3.0, false, DragOperations::generic, 3},
        {"work dropped: none", true, std::nullopt, std::nullopt, true, DragOperations::none, 1},
        {"never fulfilled: none after ten seconds", true, std::nullopt, std::nullopt, false, DragOperations::none,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragEndWatch watch;
        std::optional<DropResultFulfiller> fulfiller;
        if (c.targetPromise) {
            DropResultPromise promise;
            fulfiller.emplace(promise);
            watch.completion.setPerformingOperation(promise);
            if (c.fulfilledBeforeEnd)
                (*fulfiller)(*c.fulfilledBeforeEnd);
        }
        watch.completion.sessionEnded(7, DragOperations::copy);
        double elapsed = 0;
        const auto advanceTo = [&](double seconds) {
            watch.queue->advance(TimedQueue::Interval(seconds - elapsed));
            elapsed = seconds;
        };
        if (c.stoppedAfter > 0) {
            advanceTo(c.stoppedAfter - 0.05);
            EXPECT_TRUE(watch.stopped.empty());
            EXPECT_TRUE(watch.completion.performingOperation());
        }
        if (c.fulfilledAfter) {
            advanceTo(*c.fulfilledAfter);
            (*fulfiller)(DragOperations::generic);
        }
        if (c.dropWork) {
            advanceTo(1);
            fulfiller.reset();
        }
        advanceTo(std::max(elapsed, c.stoppedAfter));
        ASSERT_EQ(watch.handled, std::vector<DragOperation>{c.expected});
        EXPECT_EQ(watch.stopped, std::vector<std::optional<std::int64_t>>{7});
        EXPECT_FALSE(watch.completion.performingOperation());

        // Nothing more comes later: the timeout of a handled drag is off.
        watch.queue->advance(TimedQueue::Interval(30));
        EXPECT_EQ(watch.stopped.size(), 1u);
    }
}

TEST(DragCompletionTest, PostsStartAndMovesWithTheirValues)
{
    DragEndWatch watch;
    std::vector<std::string> names;
    std::optional<Point> moved;
    std::optional<std::int64_t> started;
    auto startToken = watch.center.addObserver(DragNotifications::dragStarted, nullptr, [&](const Notification& n) {
        names.push_back(n.name);
        started = DragNotifications::session(n);
        EXPECT_EQ(n.sender, &watch.source);
    });
    auto moveToken = watch.center.addObserver(DragNotifications::dragMoved, nullptr, [&](const Notification& n) {
        names.push_back(n.name);
        moved = DragNotifications::point(n);
    });
    watch.completion.sessionStarted(3);
    watch.completion.sessionMoved(12.5, -4);
    EXPECT_EQ(names, (std::vector<std::string>{"dragStarted", "dragMoved"}));
    EXPECT_EQ(started, 3);
    EXPECT_EQ(moved, (Point{12.5, -4}));
}

TEST(DragStarterTest, StartsOnceBeyondTheThreshold)
{
    struct Case {
        Point to;
        bool starts;
    };
    // Squared threshold 25: a move of exactly 5 points is still a click.
    const std::vector<Case> cases = {
        {{105, 100}, false}, {{100, 95}, false}, {{103, 104}, false}, {{105.1, 100}, true}, {{100, 94.9}, true},
        {{104, 104}, true},
    };
    for (const Case& c : cases) {
        int calls = 0;
        std::optional<Point> at;
        DragStarter starter({100, 100}, 25, [&](Point p) {
            ++calls;
            at = p;
        });
        EXPECT_EQ(starter.mouseDragged(c.to), c.starts) << c.to.x << "," << c.to.y;
        EXPECT_EQ(starter.isStarted(), c.starts);
        starter.mouseDragged({300, 300});
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(at, (c.starts ? c.to : Point{300, 300}));
    }
}

} // namespace
