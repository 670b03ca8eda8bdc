#include "foundation/BackgroundRunLoop.h"

#include "foundation/Logger.h"

#include "platform/dispatch/DispatchSemaphore.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

constexpr auto hangGuard = 20s;

class RecordingDelegate : public BackgroundRunLoopDelegate {
public:
    void runLoopDidStart() override
    {
        record("start");
        if (onStart)
            onStart();
        started.signal();
    }

    void runLoopDidStop() override
    {
        record("stop");
        stopped.signal();
    }

    std::vector<std::string> events()
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

    std::vector<std::thread::id> threads()
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    std::function<void()> onStart;
    DispatchSemaphore started{0};
    DispatchSemaphore stopped{0};

private:
    void record(const char* event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        threads_.push_back(std::this_thread::get_id());
    }

    std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
    Pipe()
    {
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
    }
    ~Pipe()
    {
        closeWriteEnd();
        ::close(fds[0]);
    }
    void write() const { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
    void readOne() const
    {
        char byte;
        [[maybe_unused]] auto n = ::read(fds[0], &byte, 1);
    }
    void closeWriteEnd()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    int readEnd() const { return fds[0]; }
    int fds[2] = {-1, -1};
};

} // namespace

TEST(BackgroundRunLoop, TellsTheDelegateOnItsOwnThreadWhenItStartsAndStops)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    BackgroundRunLoop loop(delegate);
    EXPECT_DOUBLE_EQ(loop.cancelInterval().count(), 10.0);
    loop.start();
    ASSERT_TRUE(delegate->started.wait(hangGuard));
    EXPECT_FALSE(loop.isCancelled());
    loop.cancel();
    EXPECT_TRUE(loop.isCancelled());
    ASSERT_TRUE(delegate->stopped.wait(hangGuard));
    EXPECT_EQ(delegate->events(), (std::vector<std::string>{"start", "stop"}));
    auto threads = delegate->threads();
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST(BackgroundRunLoop, CancelBeforeStartStillStartsAndStopsWithoutASlice)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    BackgroundRunLoop loop(delegate);
    Pipe ready;
    ready.write(); // a slice would find this source readable at once
    std::atomic<int> fired{0};
    loop.addSource(ready.readEnd(), POLLIN, [&](short) { ++fired; });
    loop.cancel();
    loop.start();
    ASSERT_TRUE(delegate->stopped.wait(hangGuard));
    EXPECT_EQ(delegate->events(), (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(fired.load(), 0);
}

TEST(BackgroundRunLoop, CancelDuringASliceEndsItWithoutWaitingOutTheInterval)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    BackgroundRunLoop loop(delegate);
    loop.setCancelInterval(std::chrono::hours(1)); // far beyond the hang guard
    loop.start();
    ASSERT_TRUE(delegate->started.wait(hangGuard));
    std::this_thread::sleep_for(10ms); // lets the first slice begin its wait
    loop.cancel();
    EXPECT_TRUE(delegate->stopped.wait(hangGuard)) << "the slice did not notice the cancel";
}

TEST(BackgroundRunLoop, AGoneDelegateIsSkippedAndTheLoopStillEnds)
{
    std::mutex logMutex;
    std::vector<std::string> debugLines;
    Logger::resetForTesting();
    Logger::setDefault({}, {}, {},
                       [&](const LogItems& items, std::string_view, std::string_view, std::int64_t) {
                           const std::string text = items.empty() ? "" : items.front().description();
                           std::lock_guard lock(logMutex);
                           if (text.find("runloop") != std::string::npos)
                               debugLines.push_back(text);
                       },
                       {});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto loop = std::make_unique<BackgroundRunLoop>(delegate);
    std::weak_ptr<RecordingDelegate> watch = delegate;
    delegate.reset();
    ASSERT_TRUE(watch.expired());
    Pipe pipe;
    DispatchSemaphore fired(0);
    loop->addSource(pipe.readEnd(), POLLIN, [&](short) {
        pipe.readOne();
        fired.signal();
    });
    loop->start();
    pipe.write();
    EXPECT_TRUE(fired.wait(hangGuard)) << "the loop runs without a delegate";
    loop->cancel();
    auto ended = std::async(std::launch::async, [&] { loop.reset(); }); // joins the thread
    EXPECT_EQ(ended.wait_for(hangGuard), std::future_status::ready);
    {
        std::lock_guard lock(logMutex);
        EXPECT_EQ(debugLines, (std::vector<std::string>{"Starting runloop", "Stopping runloop"}));
    }
    Logger::resetForTesting();
}

TEST(BackgroundRunLoop, SourcesFireOnTheLoopThreadUntilRemoved)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    BackgroundRunLoop loop(delegate);
    Pipe first, second;
    std::atomic<int> firstFired{0};
    DispatchSemaphore firstSeen(0), secondSeen(0);
    std::atomic<bool> onLoopThread{true};
    std::thread::id loopThread;
    BackgroundRunLoop::SourceId firstId = 0;
    // Sources are attached from the delegate, on the loop's thread.
    delegate->onStart = [&] {
        loopThread = std::this_thread::get_id();
        firstId = loop.addSource(first.readEnd(), POLLIN, [&](short revents) {
            onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread && (revents & POLLIN);
            first.readOne();
            ++firstFired;
            firstSeen.signal();
        });
    };
    loop.start();
    ASSERT_TRUE(delegate->started.wait(hangGuard));
    for (int i = 0; i < 3; ++i) {
        first.write();
        ASSERT_TRUE(firstSeen.wait(hangGuard)) << "event " << i;
    }
    EXPECT_EQ(firstFired.load(), 3);
    EXPECT_TRUE(onLoopThread.load());

    loop.removeSource(firstId);
    first.write();
    // A later source fires; the removed one stays silent.
    loop.addSource(second.readEnd(), POLLIN, [&](short) {
        second.readOne();
        secondSeen.signal();
    });
    second.write();
    ASSERT_TRUE(secondSeen.wait(hangGuard));
    EXPECT_EQ(firstFired.load(), 3);
    loop.cancel();
    EXPECT_TRUE(delegate->stopped.wait(hangGuard));
}

TEST(BackgroundRunLoop, AHungUpSourceIsDeliveredOnceThenDropped)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    BackgroundRunLoop loop(delegate);
    Pipe hungUp, marker;
    std::atomic<int> hangups{0};
    DispatchSemaphore seen(0), markerSeen(0);
    loop.addSource(hungUp.readEnd(), POLLIN, [&](short revents) {
        if (revents & POLLHUP)
            ++hangups;
        seen.signal();
    });
    loop.start();
    hungUp.closeWriteEnd();
    ASSERT_TRUE(seen.wait(hangGuard));
    // Had it stayed registered, the hang-up would be reported on every slice.
    loop.addSource(marker.readEnd(), POLLIN, [&](short) {
        marker.readOne();
        markerSeen.signal();
    });
    marker.write();
    ASSERT_TRUE(markerSeen.wait(hangGuard));
    marker.write();
    ASSERT_TRUE(markerSeen.wait(hangGuard));
    EXPECT_EQ(hangups.load(), 1);
    loop.cancel();
}

TEST(BackgroundRunLoop, MisuseIsRefused)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    BackgroundRunLoop loop(delegate);
    EXPECT_THROW(loop.addSource(-1, POLLIN, [](short) {}), std::invalid_argument);
    Pipe pipe;
    EXPECT_THROW(loop.addSource(pipe.readEnd(), POLLIN, nullptr), std::invalid_argument);
    loop.start();
    EXPECT_THROW(loop.start(), std::logic_error);
    loop.cancel();
    EXPECT_TRUE(delegate->stopped.wait(hangGuard));
}
