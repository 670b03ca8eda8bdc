#pragma once
// A counting semaphore: wait() takes one unit, blocking while there is none;
// signal() returns one and wakes a waiter.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace glyphora {

class DispatchSemaphore {
public:
    // The initial count; a negative count throws std::invalid_argument.
    explicit DispatchSemaphore(long value);
    DispatchSemaphore(const DispatchSemaphore&) = delete;
    DispatchSemaphore& operator=(const DispatchSemaphore&) = delete;

    void signal();
    void wait();
    // Returns false when no unit became free within the timeout.
    bool wait(std::chrono::steady_clock::duration timeout);

private:
    std::mutex mutex_;
    std::condition_variable available_;
    long value_;
};

} // namespace glyphora
