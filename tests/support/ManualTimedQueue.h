#pragma once
// A timed queue on a clock that only the test moves: work waits until
// advance() or runDue() reaches its time, and then runs on the test's thread
// in the order of its times (equal times in the order of submission).

#include "base/dispatch/DispatchWorkItem.h"
#include "ui/timing/TimedQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace glyphora::testing {

class ManualTimedQueue : public TimedQueue {
public:
    Clock::time_point now() const override { return now_; }

    void async(std::shared_ptr<DispatchWorkItem> item) override { schedule(now_, std::move(item)); }

    void asyncAfter(Interval delay, std::shared_ptr<DispatchWorkItem> item) override
    {
        schedule(now_ + std::max(Clock::duration::zero(), std::chrono::duration_cast<Clock::duration>(delay)),
                 std::move(item));
    }

    // Runs the work whose time has come, also work that it submits for now.
    void runDue() { advance(Clock::duration::zero()); }

    // Moves the clock on, running each piece of work at its own time.
    void advance(Interval by)
    {
        const Clock::time_point end = now_ + std::chrono::duration_cast<Clock::duration>(by);
        for (;;) {
            auto next = std::min_element(waiting_.begin(), waiting_.end(), [](const Waiting& a, const Waiting& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == waiting_.end() || next->due > end)
                break;
            now_ = std::max(now_, next->due);
            std::shared_ptr<DispatchWorkItem> item = std::move(next->item);
            waiting_.erase(next);
            item->perform();
        }
        now_ = end;
    }

    // Work submitted and not yet run, cancelled work included.
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    struct Waiting {
        Clock::time_point due;
        std::uint64_t sequence;
        std::shared_ptr<DispatchWorkItem> item;
    };

    void schedule(Clock::time_point due, std::shared_ptr<DispatchWorkItem> item)
    {
        waiting_.push_back(Waiting{due, nextSequence_++, std::move(item)});
    }

    Clock::time_point now_ = Clock::time_point(std::chrono::hours(1));
    std::uint64_t nextSequence_ = 0;
    std::vector<Waiting> waiting_;
};

} // namespace glyphora::testing
