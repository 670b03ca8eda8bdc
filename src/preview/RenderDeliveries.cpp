#include "preview/RenderDeliveries.h"

#include "base/dispatch/DispatchQueue.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace glyphora::renderDeliveries {

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    // Renders asked for that have not ended.
    std::int64_t underWay = 0;
    // When the first of `pending` finished, and when the last hand-over ran.
    Clock::time_point firstPending;
    Clock::time_point last;
    // The hand-over scheduled, and when; a newer one replaces it.
    std::uint64_t generation = 0;
    std::optional<Clock::time_point> due;
};

// Never destroyed: render threads may still hand over while the process ends.
State& state()
{
    static State* const shared = new State;
    return *shared;
}

void handOver(std::uint64_t generation)
{
    State& s = state();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(s.mutex);
        if (generation != s.generation)
            return;
        batch.swap(s.pending);
        s.due.reset();
        s.last = Clock::now();
    }
    for (auto& install : batch)
        install();
}

// With the lock held: one render asked for has ended.
void ended(State& s)
{
    s.underWay = std::max<std::int64_t>(0, s.underWay - 1);
}

// With the lock held: schedules the hand-over of what is pending, at the
// frame's end while other renders are under way, else as soon as a frame
// after the last hand-over allows.
void schedule(State& s)
{
    if (s.pending.empty())
        return;
    const Clock::time_point now = Clock::now();
    Clock::time_point due = s.last + frame;
    if (s.underWay > 0)
        due = std::max(due, s.firstPending + frame);
    if (s.due && *s.due <= due)
        return;
    s.due = due;
    const std::uint64_t generation = ++s.generation;
    if (due <= now)
        DispatchQueue::main().async([generation] { handOver(generation); });
    else
        DispatchQueue::main().asyncAfter(due - now, [generation] { handOver(generation); });
}

} // namespace

void started()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.underWay;
}

void finished()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    ended(s);
    schedule(s);
}

void post(std::function<void()> install)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    ended(s);
    if (s.pending.empty())
        s.firstPending = Clock::now();
    s.pending.push_back(std::move(install));
    schedule(s);
}

} // namespace glyphora::renderDeliveries
