#pragma once
// Timing a Qt program's work offscreen: the event loop and the main queue
// run until a condition holds, or until nothing is left to run.

#include "BenchScratch.h"
#include "ui/timing/qt/MainQueuePump.h"

#include <QApplication>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdlib>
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

// The entry of a benchmark that drives the views itself: the program's
// folders in the run's scratch folder, Qt offscreen unless told otherwise,
// and the main queue drained by the event loop while `body` runs; its
// result is the exit code.
inline int runOffscreen(int argc, char** argv, const std::function<int()>& body)
{
    sandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    MainQueuePump pump(application);
    return body();
}

// A count given as argument `index` (at least 1), else `fallback`.
inline int countArgument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

} // namespace glyphora::bench
