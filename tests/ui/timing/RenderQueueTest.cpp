// The render queue of a text block: the newest request wins. Of two renders
// queued while a third runs only the later one runs after it, a request
// made after the queue went idle runs as well, and a queue destroyed while a
// render runs lets that one finish but never starts the one still waiting.

#include "ui/timing/RenderQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace glyphora;

namespace {

struct Recorder {
    std::mutex lock;
    std::vector<int> ran;
    void add(int request)
    {
        std::lock_guard guard(lock);
        ran.push_back(request);
    }
    std::vector<int> seen()
    {
        std::lock_guard guard(lock);
        return ran;
    }
};

} // namespace

TEST(RenderQueue, TheNewestWaitingRequestRunsAndALaterOneAfterIdleToo)
{
    RenderQueue queue;
    Recorder recorder;
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> done;

    queue.enqueue([&] {
        started.set_value();
        released.wait();
        recorder.add(1);
    });
    started.get_future().wait();
    queue.enqueue([&] { recorder.add(2); });
    queue.enqueue([&] {
        recorder.add(3);
        done.set_value();
    });
    release.set_value();
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    std::promise<void> fourth;
    queue.enqueue([&] {
        recorder.add(4);
        fourth.set_value();
    });
    ASSERT_EQ(fourth.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(recorder.seen(), (std::vector<int>{1, 3, 4}));
}

TEST(RenderQueue, DestroyingTheQueueCancelsTheWaitingRequest)
{
    auto recorder = std::make_shared<Recorder>();
    std::promise<void> started;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> finished;
    auto finishedFuture = finished.get_future();
    {
        RenderQueue queue;
        queue.enqueue([&, recorder] {
            started.set_value();
            released.wait();
            recorder->add(1);
            finished.set_value();
        });
        started.get_future().wait();
        queue.enqueue([recorder] { recorder->add(2); });
    }
    // Only now may the running request end: released before the queue was
    // gone, its thread could take the waiting one before the cancel.
    release.set_value();
    ASSERT_EQ(finishedFuture.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The waiting request would have run right after the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder->seen(), (std::vector<int>{1}));
}
