// The timer behind asyncAfter(): one thread holds the deadlines in order and
// hands each item to its queue when its deadline has passed.

#include "base/dispatch/DispatchRuntime.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/QueueCore.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <vector>

namespace glyphora::dispatch_detail {

namespace {

struct Timed {
    std::chrono::steady_clock::time_point deadline;
    std::uint64_t sequence; // equal deadlines keep their submission order
    std::shared_ptr<DispatchQueue::Core> queue;
    std::function<void()> work;
};

struct Later {
    bool operator()(const Timed& a, const Timed& b) const
    {
        return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
    }
};

struct TimerState {
    std::mutex mutex;
    std::condition_variable changed;
    std::priority_queue<Timed, std::vector<Timed>, Later> pending;
    std::uint64_t nextSequence = 0;
    bool started = false;
};

void runTimer(TimerState& state)
{
    std::unique_lock lock(state.mutex);
    for (;;) {
        if (state.pending.empty()) {
            state.changed.wait(lock);
            continue;
        }
        const auto deadline = state.pending.top().deadline;
        if (std::chrono::steady_clock::now() < deadline) {
            state.changed.wait_until(lock, deadline);
            continue;
        }
        Timed due = std::move(const_cast<Timed&>(state.pending.top()));
        state.pending.pop();
        lock.unlock();
        if (processExiting())
            return;
        due.queue->enqueue(std::move(due.work));
        due = Timed();
        lock.lock();
    }
}

} // namespace

void scheduleAfter(std::chrono::steady_clock::time_point deadline, std::shared_ptr<DispatchQueue::Core> queue,
                   std::function<void()> work)
{
    static TimerState* state = new TimerState(); // never destroyed
    if (processExiting())
        return;
    bool start = false;
    {
        std::lock_guard lock(state->mutex);
        state->pending.push(Timed{deadline, state->nextSequence++, std::move(queue), std::move(work)});
        start = !state->started;
        state->started = true;
        state->changed.notify_one();
    }
    if (start)
        startDetachedThread(dispatchLabel("timer"), [] { runTimer(*state); });
}

} // namespace glyphora::dispatch_detail
