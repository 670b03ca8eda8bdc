#include "platform/dispatch/ConcurrentPerform.h"

#include "platform/dispatch/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace glyphora {

namespace {

struct Iteration {
    explicit Iteration(std::size_t count, const std::function<void(std::size_t)>& body) : count(count), body(&body) {}

    const std::size_t count;
    // Only dereferenced for a claimed iteration, and the caller waits for every
    // claimed iteration; helpers that start late claim nothing.
    const std::function<void(std::size_t)>* const body;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};

    std::mutex mutex;
    std::condition_variable finished;
    std::size_t completed = 0;
    std::exception_ptr failure;

    // Takes iterations until none is left.
    void work()
    {
        for (;;) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= count)
                return;
            std::exception_ptr error;
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    (*body)(index);
                } catch (...) {
                    error = std::current_exception();
                    failed = true;
                }
            }
            std::lock_guard lock(mutex);
            if (error && !failure)
                failure = error;
            if (++completed == count)
                finished.notify_all();
        }
    }
};

} // namespace

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body)
{
    if (iterations == 0)
        return;
    auto state = std::make_shared<Iteration>(iterations, body);
    auto& pool = dispatch_detail::ThreadPool::shared();
    const std::size_t helpers = std::min(iterations - 1, pool.threadCount());
    for (std::size_t i = 0; i < helpers; ++i)
        pool.submit([state] { state->work(); });
    state->work();
    std::exception_ptr failure;
    {
        std::unique_lock lock(state->mutex);
        state->finished.wait(lock, [&] { return state->completed == state->count; });
        // Taken out, so that a helper releasing the state late never owns the exception.
        failure = std::move(state->failure);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace glyphora
