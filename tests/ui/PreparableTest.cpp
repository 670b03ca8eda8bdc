#include "ui/Preparable.h"
#include "ui/RenderQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace glyphora;

namespace {

Rect rectOf(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

// A child that records its requests and answers them, or a whole row.
struct RecordingChild final : Preparable {
    Rect frame;
    bool preparesWholeRows = false;
    std::vector<Rect> asked;

    explicit RecordingChild(Rect frame, bool rows = false) : frame(frame), preparesWholeRows(rows) {}
    Rect preparableFrame() const override { return frame; }
    Rect prepare(const Rect& rect) override
    {
        asked.push_back(rect);
        if (preparesWholeRows && !rects::isEmpty(rect))
            return rectOf(0, rect.origin.y, frame.size.width, rect.size.height);
        return rect;
    }
};

TEST(Preparable, EachChildIsAskedForItsPartInItsOwnCoordinates)
{
    RecordingChild top(rectOf(0, 0, 100, 100));
    RecordingChild bottom(rectOf(0, 100, 100, 100));
    RecordingChild outside(rectOf(500, 0, 50, 50));
    const Rect asked = rectOf(10, 50, 40, 100);
    const Rect result = Preparable::prepareSubviews({&top, nullptr, &bottom, &outside}, asked);

    ASSERT_EQ(top.asked.size(), 1u);
    EXPECT_EQ(top.asked[0], rectOf(10, 50, 40, 50));
    ASSERT_EQ(bottom.asked.size(), 1u);
    EXPECT_EQ(bottom.asked[0], rectOf(10, 0, 40, 50));
    ASSERT_EQ(outside.asked.size(), 1u);
    EXPECT_TRUE(rects::isEmpty(outside.asked[0]));
    // Nobody prepared more than asked.
    EXPECT_EQ(result, asked);
}

TEST(Preparable, AChildThatPreparesMoreGrowsTheResult)
{
    RecordingChild grid(rectOf(20, 30, 300, 400), true);
    const Rect result = Preparable::prepareSubviews({&grid}, rectOf(50, 50, 10, 10));
    // Asked (30, 20, 10, 10) inside the grid; it prepared the whole row.
    EXPECT_EQ(result, rectOf(20, 50, 300, 10));
    EXPECT_EQ(Preparable::prepareSubviews({}, rectOf(1, 2, 3, 4)), rectOf(1, 2, 3, 4));
}

TEST(RenderQueue, ARequestSupersedesTheOneStillWaiting)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool firstStarted = false;
    bool releaseFirst = false;
    std::vector<int> ran;
    auto record = [&](int request) {
        std::lock_guard lock(mutex);
        ran.push_back(request);
        changed.notify_all();
    };

    RenderQueue queue;
    queue.enqueue([&] {
        std::unique_lock lock(mutex);
        firstStarted = true;
        changed.notify_all();
        changed.wait(lock, [&] { return releaseFirst; });
        ran.push_back(1);
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return firstStarted; }));
    }
    queue.enqueue([&] { record(2); });
    queue.enqueue([&] { record(3); });
    {
        std::lock_guard lock(mutex);
        releaseFirst = true;
        changed.notify_all();
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return ran.size() >= 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

} // namespace
