#include "platform/dispatch/ConcurrentRun.h"

#include "platform/dispatch/ThreadPool.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace glyphora {

struct ConcurrentRun::State {
    State(std::size_t count, const std::function<void(std::size_t)>& body) : count(count), body(&body) {}

    const std::size_t count;
    // Only dereferenced for a claimed iteration that runs, and the owner waits
    // for every claimed iteration; helpers that start late claim nothing.
    const std::function<void(std::size_t)>* const body;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t completed = 0;
    std::exception_ptr failure;

    // Takes one iteration; false when none is left.
    bool takeOne()
    {
        const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
        if (index >= count)
            return false;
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
        return next.load(std::memory_order_relaxed) < count && !stopped.load(std::memory_order_relaxed);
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

bool ConcurrentRun::performOne() { return state_->takeOne(); }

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
