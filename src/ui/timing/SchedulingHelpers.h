#pragma once
// Three ways of running an action later on a queue: the last of a burst
// (Debouncer), at most one at a time with a gap (Throttle), and a countdown
// of attempts (retryAfter).
//
// A helper is made, called and run on one thread: the thread of its queue,
// the main thread everywhere it is used. Nothing here locks.

#include "ui/timing/TimedQueue.h"

#include <functional>
#include <memory>

namespace glyphora {

class DispatchWorkItem;

// Trailing edge: each call replaces the action that is still waiting, so only
// the last action of a burst runs, one delay after the last call. The
// component that owns the debouncer owns what is waiting: destroying the
// debouncer calls it off.
class Debouncer {
public:
    explicit Debouncer(std::shared_ptr<TimedQueue> queue = TimedQueue::main());
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    void operator()(TimedQueue::Interval delay, std::function<void()> action);

private:
    std::shared_ptr<TimedQueue> queue_;
    std::shared_ptr<DispatchWorkItem> pending_;
};

// At most one run waits at a time; a call while one waits is dropped. A
// call schedules its run one interval later; with the leading edge, a call
// more than an interval after the last run runs at once instead. Destroying
// the throttle calls off the run that waits.
class Throttle {
public:
    Throttle(TimedQueue::Interval interval, bool leading, std::function<void()> action,
             std::shared_ptr<TimedQueue> queue = TimedQueue::main());
    ~Throttle();
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

    void operator()();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Hands the body a retry function and the attempts left, one delay later, on
// the queue. The body decides: calling the retry function with a new delay
// runs the body again after it, with one attempt less; nothing happens once
// no attempt is left. With fewer than 1 attempt the body never runs.
using RetryFunction = std::function<void(TimedQueue::Interval delay)>;
void retryAfter(TimedQueue::Interval delay, int attempts,
                std::function<void(const RetryFunction& retry, int remainingAttempts)> body,
                std::shared_ptr<TimedQueue> queue = TimedQueue::main());

} // namespace glyphora
