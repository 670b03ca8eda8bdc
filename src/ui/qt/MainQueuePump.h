#pragma once
// Lets the Qt event loop drain the main dispatch queue: while a pump exists,
// work posted to DispatchQueue::main() from any thread schedules a drain on the
// application's thread, which it marks as the main thread.

class QCoreApplication;

namespace glyphora {

class MainQueuePump {
public:
    explicit MainQueuePump(QCoreApplication& application);
    // Removes the hook; no drain is scheduled on the application afterwards.
    ~MainQueuePump();
    MainQueuePump(const MainQueuePump&) = delete;
    MainQueuePump& operator=(const MainQueuePump&) = delete;
};

} // namespace glyphora
