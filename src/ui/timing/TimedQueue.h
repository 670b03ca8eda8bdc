#pragma once
// A dispatch queue together with the clock that its delays count on. The
// timing helpers of the views (debounce, throttle, retries, rotating
// messages) work through it, so that a test can hand them a queue on a clock
// of its own and step through time without waiting.

#include "base/dispatch/DispatchQueue.h"

#include <chrono>
#include <memory>

namespace glyphora {

class DispatchWorkItem;

class TimedQueue {
public:
    using Clock = std::chrono::steady_clock;
    // Delays as the views give them: seconds, fractions allowed (100ms and
    // 2s convert by themselves).
    using Interval = std::chrono::duration<double>;

    virtual ~TimedQueue() = default;

    virtual Clock::time_point now() const = 0;
    // Runs the item on the queue soon, unless it is cancelled first.
    virtual void async(std::shared_ptr<DispatchWorkItem> item) = 0;
    // Runs the item on the queue once the delay has passed, unless it is
    // cancelled first. A delay of 0 or less runs it at the next chance.
    virtual void asyncAfter(Interval delay, std::shared_ptr<DispatchWorkItem> item) = 0;

    // The dispatch queue on the steady clock.
    static std::shared_ptr<TimedQueue> on(DispatchQueue queue);
    // The main queue on the steady clock.
    static std::shared_ptr<TimedQueue> main();
};

} // namespace glyphora
