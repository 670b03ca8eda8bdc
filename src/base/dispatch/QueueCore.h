#pragma once
// Internal to the dispatch layer: what every kind of queue implements.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace glyphora::dispatch_detail {

// A queue, as DispatchQueue::Core.
struct QueueCore {
    explicit QueueCore(std::string label) : label(std::move(label)) {}
    virtual ~QueueCore() = default;
    virtual void enqueue(std::function<void()> work) = 0;
    virtual void syncRun(const std::function<void()>& work) = 0;
    virtual bool isCurrent() const = 0;

    const std::string label;
};

std::shared_ptr<QueueCore> mainQueueCore();
std::shared_ptr<QueueCore> globalQueueCore();
// Hands the work to the queue once the deadline has passed.
void scheduleAfter(std::chrono::steady_clock::time_point deadline, std::shared_ptr<QueueCore> queue,
                   std::function<void()> work);

} // namespace glyphora::dispatch_detail
