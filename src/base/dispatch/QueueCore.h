#pragma once
// Internal to the dispatch layer: what every kind of queue implements.

#include "base/dispatch/DispatchQueue.h"

#include <functional>
#include <string>

namespace glyphora {

struct DispatchQueue::Core {
    explicit Core(std::string label) : label(std::move(label)) {}
    virtual ~Core() = default;
    virtual void enqueue(std::function<void()> work) = 0;
    virtual void syncRun(const std::function<void()>& work) = 0;
    virtual bool isCurrent() const = 0;

    const std::string label;
};

namespace dispatch_detail {
std::shared_ptr<DispatchQueue::Core> mainQueueCore();
std::shared_ptr<DispatchQueue::Core> globalQueueCore();
// Hands the work to the queue once the deadline has passed.
void scheduleAfter(std::chrono::steady_clock::time_point deadline, std::shared_ptr<DispatchQueue::Core> queue,
                   std::function<void()> work);
} // namespace dispatch_detail

} // namespace glyphora
