#pragma once
// Timing a Qt program's work offscreen: the event loop and the main queue
// run until a condition holds, or until nothing is left to run.

#include "ui/qt/MainQueuePump.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace glyphora::bench {

using BenchClock = std::chrono::steady_clock;

inline double msSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop and the main queue until the condition holds; false
// after a minute.
inline bool pumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = BenchClock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (BenchClock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainQueuePump::drainTurn();
        if (!condition())
            QThread::usleep(200);
    }
    return true;
}

// Lets everything in flight finish: nothing left to run for a while.
inline void settle()
{
    for (int quiet = 0; quiet < 20;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool ran = MainQueuePump::drainTurn() > 0;
        quiet = ran ? 0 : quiet + 1;
        QThread::usleep(1000);
    }
}

} // namespace glyphora::bench
