#include "base/dispatch/ConcurrentRun.h"

#include "base/dispatch/ThreadPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace glyphora {

struct ConcurrentRun::State {
    State(std::size_t count, const std::function<void(std::size_t)>& body)
        : count(count), body(&body), left(std::uint64_t(count) << 32)
    {
        if (count > 0xFFFFFFFF)
            throw std::length_error("ConcurrentRun: too many iterations");
    }

    const std::size_t count;
    // Only dereferenced for a claimed iteration that runs, and the owner waits
    // for every claimed iteration; helpers that start late claim nothing.
    const std::function<void(std::size_t)>* const body;
    // The iterations not handed out yet, [first, end): the first in the low
    // half, the end in the high half, so that either end moves in one step.
    std::atomic<std::uint64_t> left;
    std::atomic<bool> stopped{false};

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t completed = 0;
    std::exception_ptr failure;

    // Hands out the first iteration left, or the last; none when none is left.
    std::optional<std::size_t> claim(bool last)
    {
        std::uint64_t range = left.load(std::memory_order_relaxed);
        for (;;) {
            const std::uint64_t first = range & 0xFFFFFFFF, end = range >> 32;
            if (first >= end)
                return std::nullopt;
            const std::uint64_t rest = last ? range - (std::uint64_t(1) << 32) : range + 1;
            if (left.compare_exchange_weak(range, rest, std::memory_order_relaxed))
                return static_cast<std::size_t>(last ? end - 1 : first);
        }
    }

    // Takes one iteration, the first left or the last; false when none is left.
    bool takeOne(bool last = false)
    {
        const std::optional<std::size_t> claimed = claim(last);
        if (!claimed)
            return false;
        const std::size_t index = *claimed;
        std::exception_ptr error;
        if (!stopped.load(std::memory_order_relaxed)) {
            try {
                (*body)(index);
            } catch (...) {
                error = std::current_exception();
                stopped = true;
            }
        }
        std::lock_guard lock(mutex);
        if (error && !failure)
            failure = error;
        if (++completed == count)
            finished.notify_all();
        return true;
    }

    void work()
    {
        while (takeOne()) {
        }
    }

    bool hasMore() const
    {
        const std::uint64_t range = left.load(std::memory_order_relaxed);
        return (range & 0xFFFFFFFF) < (range >> 32) && !stopped.load(std::memory_order_relaxed);
    }
};

namespace {

// A helper takes one iteration, then goes to the back of the pool's queue
// while iterations are left, so that work queued in the meantime is not held
// up until the run ends: a run started inside an iteration (the faces of one
// large collection among many files) gets the threads that come free.
void help(const std::shared_ptr<ConcurrentRun::State>& state)
{
    if (state->takeOne() && state->hasMore())
        dispatch_detail::ThreadPool::shared().submit([state] { help(state); });
}

} // namespace

ConcurrentRun::ConcurrentRun(std::size_t iterations, const std::function<void(std::size_t)>& body,
                             std::size_t helpers)
    : state_(std::make_shared<State>(iterations, body))
{
    auto& pool = dispatch_detail::ThreadPool::shared();
    for (std::size_t i = 0; i < helpers && i < iterations; ++i)
        pool.submit([state = state_] { help(state); });
}

ConcurrentRun::~ConcurrentRun()
{
    if (waited_)
        return;
    stop();
    try {
        wait();
    } catch (...) {
        // Its failure was not asked for.
    }
}

std::size_t ConcurrentRun::poolThreadCount() { return dispatch_detail::ThreadPool::shared().threadCount(); }

std::size_t ConcurrentRun::usableCoreCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
}

bool ConcurrentRun::performOne() { return state_->takeOne(); }

bool ConcurrentRun::performLast() { return state_->takeOne(true); }

void ConcurrentRun::stop() { state_->stopped = true; }

void ConcurrentRun::wait()
{
    waited_ = true;
    state_->work();
    std::exception_ptr failure;
    {
        std::unique_lock lock(state_->mutex);
        state_->finished.wait(lock, [&] { return state_->completed == state_->count; });
        // Taken out, so that a helper releasing the state late never owns the exception.
        failure = std::move(state_->failure);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace glyphora
