#pragma once
// Waiting in the widget tests of the application: the event loop runs (and
// with it the main queue) until a condition holds or a generous limit passes.
// A slower build (the sanitizer sweep) stretches every limit by the factor in
// GLYPHORA_TEST_WAIT_SCALE; a limit is only where a test gives up waiting.

#include "base/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <functional>

namespace glyphora::testing {

inline int waitScale()
{
    static const int scale = [] {
        const char* value = std::getenv("GLYPHORA_TEST_WAIT_SCALE");
        const int parsed = value ? std::atoi(value) : 1;
        return parsed > 0 ? parsed : 1;
    }();
    return scale;
}

inline bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 20000)
{
    const qint64 limit = static_cast<qint64>(limitMs) * waitScale();
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        drainMainQueueNow();
        QThread::msleep(1);
    }
    return true;
}

} // namespace glyphora::testing
