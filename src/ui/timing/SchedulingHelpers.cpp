#include "ui/timing/SchedulingHelpers.h"

#include "base/dispatch/DispatchWorkItem.h"

#include <optional>

namespace glyphora {

Debouncer::Debouncer(std::shared_ptr<TimedQueue> queue) : queue_(std::move(queue)) {}

Debouncer::~Debouncer()
{
    if (pending_)
        pending_->cancel();
}

void Debouncer::operator()(TimedQueue::Interval delay, std::function<void()> action)
{
    // The item stays stored after it has run; cancelling it then does nothing.
    if (pending_)
        pending_->cancel();
    pending_ = std::make_shared<DispatchWorkItem>(std::move(action));
    queue_->asyncAfter(delay, pending_);
}

struct Throttle::State {
    TimedQueue::Interval interval;
    bool leading;
    std::function<void()> action;
    std::shared_ptr<TimedQueue> queue;
    std::shared_ptr<DispatchWorkItem> pending;
    std::optional<TimedQueue::Clock::time_point> lastRun; // none: never ran
};

Throttle::Throttle(TimedQueue::Interval interval, bool leading, std::function<void()> action,
                   std::shared_ptr<TimedQueue> queue)
    : state_(std::make_shared<State>(State{interval, leading, std::move(action), std::move(queue), nullptr, {}}))
{
}

Throttle::~Throttle()
{
    if (state_->pending)
        state_->pending->cancel();
}

void Throttle::operator()()
{
    State& state = *state_;
    if (state.pending)
        return;
    std::weak_ptr<State> weak = state_;
    state.pending = std::make_shared<DispatchWorkItem>([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->action();
        self->lastRun = self->queue->now();
        self->pending = nullptr;
    });
    const auto now = state.queue->now();
    const auto interval = std::chrono::duration_cast<TimedQueue::Clock::duration>(state.interval);
    if (state.leading && (!state.lastRun || *state.lastRun < now - interval))
        state.queue->async(state.pending);
    else
        state.queue->asyncAfter(state.interval, state.pending);
}

void retryAfter(TimedQueue::Interval delay, int attempts,
                std::function<void(const RetryFunction& retry, int remainingAttempts)> body,
                std::shared_ptr<TimedQueue> queue)
{
    if (attempts < 1)
        return;
    const int remaining = attempts - 1;
    auto step = [remaining, body, queue] {
        const RetryFunction retry = [remaining, body, queue](TimedQueue::Interval next) {
            retryAfter(next, remaining, body, queue);
        };
        body(retry, remaining);
    };
    queue->asyncAfter(delay, std::make_shared<DispatchWorkItem>(std::move(step)));
}

} // namespace glyphora
