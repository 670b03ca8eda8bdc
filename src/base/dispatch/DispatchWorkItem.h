#pragma once
// A piece of work that can be called off before it runs. Cancelling never
// interrupts a run under way; it only keeps later perform() calls (and so a
// queued or delayed submission) from running the work.

#include <atomic>
#include <functional>

namespace glyphora {

class DispatchWorkItem {
public:
    explicit DispatchWorkItem(std::function<void()> work) : work_(std::move(work)) {}
    DispatchWorkItem(const DispatchWorkItem&) = delete;
    DispatchWorkItem& operator=(const DispatchWorkItem&) = delete;

    // Runs the work on the calling thread unless the item is cancelled.
    void perform() const
    {
        if (!cancelled_.load(std::memory_order_acquire) && work_)
            work_();
    }

    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

private:
    const std::function<void()> work_;
    std::atomic<bool> cancelled_{false};
};

} // namespace glyphora
