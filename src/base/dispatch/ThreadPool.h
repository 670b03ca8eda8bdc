#pragma once
// Internal to the dispatch layer: the process-wide concurrent pool behind
// DispatchQueue::global() and concurrentPerform().

#include <cstddef>
#include <functional>

namespace glyphora::dispatch_detail {

class ThreadPool {
public:
    // Never destroyed; its threads start on first use.
    static ThreadPool& shared();

    // One thread per hardware thread, and never fewer than two.
    std::size_t threadCount() const { return threadCount_; }

    // Runs the work on a pool thread; dropped once the process is exiting.
    void submit(std::function<void()> work);

    // Whether the calling thread is one of the pool's.
    static bool onPoolThread();

private:
    ThreadPool();
    struct State;
    State* state_;
    std::size_t threadCount_;
};

} // namespace glyphora::dispatch_detail
