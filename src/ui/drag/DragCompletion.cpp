#include "ui/drag/DragCompletion.h"

#include "base/dispatch/DispatchWorkItem.h"
#include "ui/drag/DragNotifications.h"

namespace glyphora {

struct DragCompletion::State {
    const void* source = nullptr;
    std::shared_ptr<TimedQueue> queue;
    NotificationCenter* center = nullptr;
    std::optional<DropResultPromise> performingOperation;
    std::function<void(DragOperation)> onDragHandled;
};

DragCompletion::DragCompletion(const void* source, std::shared_ptr<TimedQueue> queue, NotificationCenter& center)
    : state_(std::make_shared<State>())
{
    state_->source = source;
    state_->queue = std::move(queue);
    state_->center = &center;
}

DragCompletion::~DragCompletion() = default;

void DragCompletion::setPerformingOperation(DropResultPromise promise)
{
    state_->performingOperation = std::move(promise);
}

std::optional<DropResultPromise> DragCompletion::performingOperation() const
{
    return state_->performingOperation;
}

void DragCompletion::setOnDragHandled(std::function<void(DragOperation)> handler)
{
    state_->onDragHandled = std::move(handler);
}

void DragCompletion::sessionStarted(std::int64_t session)
{
    DragNotifications::postStarted(state_->source, session, *state_->center);
}

void DragCompletion::sessionMoved(double screenX, double screenY)
{
    DragNotifications::postMoved(state_->source, Point{screenX, screenY}, *state_->center);
}

void DragCompletion::sessionEnded(std::int64_t session, DragOperation sessionOperation)
{
    const DropResultPromise promise =
        state_->performingOperation ? *state_->performingOperation : DropResultPromise::fulfilled(sessionOperation);

    const std::weak_ptr<State> weakState = state_;
    auto handle = [weakState, session](DragOperation operation) {
        auto state = weakState.lock();
        if (!state)
            return;
        if (state->onDragHandled)
            state->onDragHandled(operation);
        DragNotifications::postStopped(state->source, session, *state->center);
        state->performingOperation.reset();
    };

    if (promise.isFulfilled()) {
        handle(promise.value());
        return;
    }
    // The timeout keeps the promise: a drag whose promise was replaced by a
    // later drop still ends. Fulfilment clears the callbacks, and with them
    // the loop between the promise and the timeout.
    auto timeout = std::make_shared<DispatchWorkItem>([promise] { promise.fulfil(DragOperations::none); });
    promise.addCallback([handle, timeout](const DragOperation& operation) {
        timeout->cancel();
        handle(operation);
    });
    state_->queue->asyncAfter(fulfilmentTimeout, timeout);
}

} // namespace glyphora
