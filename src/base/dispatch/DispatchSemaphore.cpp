#include "base/dispatch/DispatchSemaphore.h"

#include <stdexcept>
#include <string>

namespace glyphora {

DispatchSemaphore::DispatchSemaphore(long value) : value_(value)
{
    if (value < 0)
        throw std::invalid_argument("a semaphore cannot start below zero (" + std::to_string(value) + ")");
}

void DispatchSemaphore::signal()
{
    std::lock_guard lock(mutex_);
    ++value_;
    available_.notify_one();
}

void DispatchSemaphore::wait()
{
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return value_ > 0; });
    --value_;
}

bool DispatchSemaphore::wait(std::chrono::steady_clock::duration timeout)
{
    std::unique_lock lock(mutex_);
    if (!available_.wait_until(lock, std::chrono::steady_clock::now() + timeout, [&] { return value_ > 0; }))
        return false;
    --value_;
    return true;
}

} // namespace glyphora
