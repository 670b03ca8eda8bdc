#pragma once
// Waiting in the widget tests of the application: the event loop runs (and
// with it the main queue) until a condition holds or a generous limit passes.

#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace glyphora::testing {

inline bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        drainMainQueueNow();
        QThread::msleep(1);
    }
    return true;
}

} // namespace glyphora::testing
