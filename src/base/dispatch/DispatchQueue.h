#pragma once
// Dispatch queues: the program's way of running work off the calling thread.
//
// - A labelled serial queue runs its work one item at a time, in the order it
//   was submitted, on a thread of its own.
// - DispatchQueue::main() is the main queue: its work runs on the main thread
//   when that thread drains it (the Qt event loop in the application, the
//   drainMainQueue() pump in tests; see MainQueue.h).
// - DispatchQueue::global() is the process-wide concurrent pool, one thread per
//   hardware thread; the quality of service is accepted and ignored.
//
// Work submitted with async() must not throw: an exception escaping it ends the
// process, as any exception escaping a thread does. sync() passes the work's
// result and exceptions back to its caller.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace glyphora {

class DispatchWorkItem;

enum class QualityOfService {
    background,
    utility,
    defaultClass,
    userInitiated,
    userInteractive,
    unspecified,
};

// The program's queue labels: "com.tallowmere.glyphora." followed by the name.
std::string dispatchLabel(std::string_view name);

namespace dispatch_detail {
struct QueueCore;
}

class DispatchQueue {
public:
    using Core = dispatch_detail::QueueCore; // shared by the handles of one queue; defined in the layer

    // A new serial queue. Handles are cheap to copy and all refer to the same
    // queue; work already submitted still runs after the last handle is gone.
    explicit DispatchQueue(std::string label);

    static DispatchQueue main();
    static DispatchQueue global(QualityOfService qos = QualityOfService::defaultClass);

    const std::string& label() const;

    void async(std::function<void()> work) const;
    // Runs the item on the queue unless it was cancelled before its turn.
    void async(std::shared_ptr<DispatchWorkItem> item) const;

    // Submits the work once the delay has passed; deadlines are served in order.
    void asyncAfter(std::chrono::steady_clock::duration delay, std::function<void()> work) const;
    void asyncAfter(std::chrono::steady_clock::duration delay, std::shared_ptr<DispatchWorkItem> item) const;

    // Runs the work and waits for it; returns its result and rethrows its
    // exception. On a serial queue the work runs on the calling thread once all
    // work submitted before it has finished, with the queue held for it. Never
    // deadlocks on itself: called from work that is already running on this
    // queue (directly or through nested sync calls), it runs the work inline.
    // On the main queue the work runs on the main thread, inline when called
    // there; from any other thread it waits until the main thread drains it. On
    // the global queue it runs inline.
    template <typename F>
    auto sync(F&& work) const -> std::invoke_result_t<F&>
    {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<Result>) {
            syncRun([&] { work(); });
        } else if constexpr (std::is_reference_v<Result>) {
            std::remove_reference_t<Result>* result = nullptr;
            syncRun([&] { result = &work(); });
            return static_cast<Result>(*result);
        } else {
            std::optional<Result> result;
            syncRun([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    // Whether the calling thread is running work of this queue right now (for
    // the main queue: whether it is the main thread).
    bool isCurrent() const;

    bool operator==(const DispatchQueue& other) const { return core_ == other.core_; }

private:
    explicit DispatchQueue(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void syncRun(const std::function<void()>& work) const;

    std::shared_ptr<Core> core_;
};

} // namespace glyphora
