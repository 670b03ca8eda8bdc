#pragma once
// The end of a font drag, as the drag source sees it: a drop target that
// works on the drop after the drag session ends hands over its promise
// (performingOperation), and the drag counts as handled only when that
// promise is fulfilled: then onDragHandled gets the target's operation,
// "dragStopped" is posted and the promise is let go. Without a promise the
// session's own operation handles the drag at once.
//
// A target whose work never reports back would hold the drag open for ever,
// and with it everything that waits for "dragStopped" (the toolbar's slider
// switch among others): after fulfilmentTimeout the promise is fulfilled
// with "none" on the drag source's side, so "dragStopped" always comes.
//
// Main thread only: the timeout runs on the given queue, the main queue in
// the program.

#include "base/notify/NotificationCenter.h"
#include "ui/drag/DropResult.h"
#include "ui/timing/TimedQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace glyphora {

class DragCompletion {
public:
    static constexpr TimedQueue::Interval fulfilmentTimeout{10.0};

    // `source` is the sender of the notifications (identity only).
    explicit DragCompletion(const void* source, std::shared_ptr<TimedQueue> queue = TimedQueue::main(),
                            NotificationCenter& center = NotificationCenter::defaultCenter());
    ~DragCompletion();
    DragCompletion(const DragCompletion&) = delete;
    DragCompletion& operator=(const DragCompletion&) = delete;

    // The promise of the drop target that took the drag, replacing any
    // earlier one; none before a drop and after the drag has been handled.
    void setPerformingOperation(DropResultPromise promise);
    std::optional<DropResultPromise> performingOperation() const;
    void setOnDragHandled(std::function<void(DragOperation)> handler);

    // Posts "dragStarted".
    void sessionStarted(std::int64_t session);
    // Posts "dragMoved".
    void sessionMoved(double screenX, double screenY);
    // The session ended with its own operation: handles the drag now or when
    // the drop target's promise is fulfilled (at the latest after the timeout).
    void sessionEnded(std::int64_t session, DragOperation sessionOperation);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace glyphora
