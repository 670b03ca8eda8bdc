#include "ui/qt/MainQueuePump.h"

#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace glyphora {

MainQueuePump::MainQueuePump(QCoreApplication& application)
{
    markMainThread();
    // Called on the posting thread; a queued call is safe from any thread and
    // runs on the application's thread. Work posted before now is picked up at
    // once, since installing the hook wakes it when work is waiting. The loop
    // never waits for announced work: its posting schedules the next drain.
    setMainQueueWakeup([target = &application] {
        QMetaObject::invokeMethod(target, [] { drainMainQueueNow(); }, Qt::QueuedConnection);
    });
}

MainQueuePump::~MainQueuePump() { setMainQueueWakeup({}); }

} // namespace glyphora
