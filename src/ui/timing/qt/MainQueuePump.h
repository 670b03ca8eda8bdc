#pragma once
// Lets the Qt event loop drain the main dispatch queue: while a pump exists,
// work posted to DispatchQueue::main() from any thread schedules a drain on the
// application's thread, which it marks as the main thread.
//
// One turn of the loop drains for a few milliseconds at most and leaves the
// rest to the next turn, so input, timers and painting get in between the
// items of a burst. An item that throws is logged with the exception's text
// and the drain goes on with the next item: nothing thrown by queued work
// crosses Qt's event loop.
//
// The pump's destructor is the last step of the quit order: it takes the hook
// away and runs what is still queued, so that no posted work is silently lost.

#include <chrono>
#include <cstddef>
#include <functional>

class QCoreApplication;

namespace glyphora {

class MainQueuePump {
public:
    // How long one turn of the event loop drains before it lets other events in.
    static constexpr std::chrono::milliseconds turnBudget{4};

    explicit MainQueuePump(QCoreApplication& application);
    // Hands the wake-up hook back to the pump made before this one (pumps
    // nest, the newest goes first; the program has only one), then drains
    // what is still queued, including what that work posts. Main thread.
    ~MainQueuePump();
    MainQueuePump(const MainQueuePump&) = delete;
    MainQueuePump& operator=(const MainQueuePump&) = delete;

    // One turn: drains until the budget is used up; an item's exception is
    // logged and the next item runs. Returns how many items ran.
    static std::size_t drainTurn();

private:
    std::function<void()> previousWakeup_;
};

} // namespace glyphora
