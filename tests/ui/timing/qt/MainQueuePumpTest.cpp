// The pump of the test program's application (tests/support/qt) is the one
// under test: the event loop drains the main queue through it.

#include "LogFileCapture.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"
#include "ui/timing/qt/MainQueuePump.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace glyphora;

namespace {

// Runs only the Qt event loop (no drain by hand) until the condition holds;
// a timer guards against a hang.
bool runEventLoopUntil(const std::function<bool()>& condition)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

} // namespace

TEST(MainQueuePump, TheEventLoopDrainsWorkPostedFromAnyThread)
{
    std::atomic<int> ran{0};
    std::atomic<bool> onMain{true};
    std::thread poster([&] {
        for (int i = 0; i < 10; ++i)
            DispatchQueue::main().async([&] {
                onMain = onMain && isMainThread();
                ++ran;
            });
    });
    poster.join();
    EXPECT_TRUE(runEventLoopUntil([&] { return ran.load() == 10; }));
    EXPECT_TRUE(onMain.load());

    // A background thread may still wait for the main thread through sync().
    std::atomic<int> answer{0};
    std::thread waiter([&] { answer = DispatchQueue::main().sync([] { return 7; }); });
    EXPECT_TRUE(runEventLoopUntil([&] { return answer.load() == 7; }));
    waiter.join();
}

TEST(MainQueuePump, AThrowingItemIsLoggedAndTheNextItemsRun)
{
    glyphora::testing::LogCapture log;
    std::vector<int> ran;
    DispatchQueue::main().async([&] { ran.push_back(1); });
    DispatchQueue::main().async([] { throw std::runtime_error("preview cache is damaged"); });
    DispatchQueue::main().async([&] { ran.push_back(2); });
    DispatchQueue::main().async([] { throw 42; });
    DispatchQueue::main().async([&] { ran.push_back(3); });

    EXPECT_TRUE(runEventLoopUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.count("preview cache is damaged"), 1u);
    EXPECT_EQ(log.count("Main queue work failed"), 2u);
}

TEST(MainQueuePump, ABurstIsDrainedOverSeveralTurnsLettingTimersIn)
{
    // Each item takes a little time, so the burst lasts many times one turn.
    constexpr int burst = 10000;
    const auto busy = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    std::vector<int> order;
    order.reserve(burst);
    int ranWhenTimerFired = -1;
    for (int i = 0; i < burst; ++i)
        DispatchQueue::main().async([&, i] {
            if (i == 0)
                QTimer::singleShot(0, [&] { ranWhenTimerFired = static_cast<int>(order.size()); });
            busy();
            order.push_back(i);
        });

    EXPECT_TRUE(runEventLoopUntil([&] { return order.size() == burst && ranWhenTimerFired >= 0; }));
    EXPECT_GT(ranWhenTimerFired, 0);
    EXPECT_LT(ranWhenTimerFired, burst) << "the timer waited for the whole burst";
    ASSERT_EQ(order.size(), std::size_t(burst));
    EXPECT_TRUE(std::ranges::is_sorted(order));
}

TEST(MainQueuePump, ThePumpGoingAwayRunsWhatIsStillQueued)
{
    glyphora::testing::LogCapture log;
    std::vector<std::string> ran;
    {
        // Stands in for the program's pump at the end of the quit order; the
        // test program's own pump takes over again afterwards.
        MainQueuePump last(*qApp);
        DispatchQueue::main().async([&] {
            ran.push_back("first");
            // Work queued by the last work still runs.
            DispatchQueue::main().async([&] { ran.push_back("posted by first"); });
        });
        DispatchQueue::main().async([] { throw std::runtime_error("cleanup step failed"); });
        std::thread([&] { DispatchQueue::main().async([&] { ran.push_back("from a worker"); }); }).join();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from a worker", "posted by first"}));
    EXPECT_EQ(log.count("cleanup step failed"), 1u);

    // The test program's pump is hooked again.
    DispatchQueue::main().async([&] { ran.push_back("after"); });
    EXPECT_TRUE(runEventLoopUntil([&] { return ran.size() == 4; }));
}
