// The newest request wins: of two renders queued while a third runs, only
// the later one runs after it.

#include "preview/LatestRenderQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

using namespace glyphora;

TEST(LatestRenderQueueTest, WaitingRequestIsReplaced)
{
    LatestRenderQueue queue("test.latest");
    std::mutex lock;
    std::vector<int> ran;
    std::promise<void> started;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    std::promise<void> done;

    queue.submit([&] {
        started.set_value();
        releaseFuture.wait();
        std::lock_guard guard(lock);
        ran.push_back(1);
    });
    started.get_future().wait();
    queue.submit([&] {
        std::lock_guard guard(lock);
        ran.push_back(2);
    });
    queue.submit([&] {
        std::lock_guard guard(lock);
        ran.push_back(3);
        done.set_value();
    });
    release.set_value();
    done.get_future().wait();

    // A later request after the queue went idle runs as well.
    std::promise<void> fourth;
    queue.submit([&] {
        std::lock_guard guard(lock);
        ran.push_back(4);
        fourth.set_value();
    });
    fourth.get_future().wait();
    std::lock_guard guard(lock);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}
