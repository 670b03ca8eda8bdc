#include "qt/EventWaits.h"

#include "ui/timing/qt/MainQueuePump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace glyphora::testing {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainQueuePump::drainTurn();
        if (condition())
            return true;
        // Lets timers come due and other threads post.
        QTest::qWait(1);
    }
}

} // namespace glyphora::testing
