#include "ui/timing/qt/MainQueuePump.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <string>

namespace glyphora {

namespace {

// Runs the drain, logging what an item throws. True when it ended without a throw.
template <typename Drain>
bool drainLogging(Drain&& drain, std::size_t& ran)
{
    try {
        ran += drain();
        return true;
    } catch (const std::exception& error) {
        Support::logger().error({"Main queue work failed", std::string(error.what())});
    } catch (...) {
        Support::logger().error({"Main queue work failed", "unknown exception"});
    }
    // The failed item ran too.
    ++ran;
    return false;
}

} // namespace

MainQueuePump::MainQueuePump(QCoreApplication& application)
{
    markMainThread();
    // Called on the posting thread; a queued call is safe from any thread and
    // runs on the application's thread. Work posted before now is picked up at
    // once, since installing the hook wakes it when work is waiting. The loop
    // never waits for announced work: its posting schedules the next drain.
    previousWakeup_ = setMainQueueWakeup([target = &application] {
        QMetaObject::invokeMethod(target, [] { drainTurn(); }, Qt::QueuedConnection);
    });
}

MainQueuePump::~MainQueuePump()
{
    setMainQueueWakeup(std::move(previousWakeup_));
    // Work queued by the work drained here runs too, but an item that posts
    // itself again and again must not keep the process from ending.
    constexpr int maximumPasses = 100;
    for (int pass = 0; pass < maximumPasses; ++pass) {
        std::size_t ran = 0;
        while (!drainLogging([] { return drainMainQueueNow(); }, ran)) {
        }
        if (ran == 0)
            return;
    }
    Support::logger().error({"Main queue still busy after the last drain"});
}

std::size_t MainQueuePump::drainTurn()
{
    const auto deadline = std::chrono::steady_clock::now() + turnBudget;
    std::size_t ran = 0;
    // After a throw the queue has already asked for another turn; this one
    // goes on with the next item while its time lasts.
    while (!drainLogging([deadline] { return drainMainQueueUntil(deadline); }, ran)
           && std::chrono::steady_clock::now() < deadline) {
    }
    return ran;
}

} // namespace glyphora
