#include "ui/qt/MainQueuePump.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace glyphora;

namespace {

// Runs the Qt event loop until the condition holds; a timer guards against a hang.
bool runEventsUntil(const std::function<bool()>& condition)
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
    int argc = 1;
    char name[] = "test_app";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    // Work posted before the pump exists is picked up too.
    std::atomic<int> ran{0};
    DispatchQueue::main().async([&] { ++ran; });
    std::atomic<bool> onMain{true};
    {
        MainQueuePump pump(application);
        std::thread poster([&] {
            for (int i = 0; i < 10; ++i)
                DispatchQueue::main().async([&] {
                    onMain = onMain && isMainThread() && QCoreApplication::instance() != nullptr;
                    ++ran;
                });
        });
        poster.join();
        EXPECT_TRUE(runEventsUntil([&] { return ran.load() == 11; }));
        EXPECT_TRUE(onMain.load());

        // A background thread may wait for the main thread through sync().
        std::atomic<int> answer{0};
        std::thread waiter([&] { answer = DispatchQueue::main().sync([] { return 7; }); });
        EXPECT_TRUE(runEventsUntil([&] { return answer.load() == 7; }));
        waiter.join();
    }
    // Without the pump, the event loop leaves the queue alone.
    DispatchQueue::main().async([&] { ++ran; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.load(), 11);
    EXPECT_EQ(drainMainQueue(), 1u);
}
