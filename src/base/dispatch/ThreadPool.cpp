#include "base/dispatch/ThreadPool.h"

#include "base/dispatch/DispatchRuntime.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/QueueCore.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace glyphora::dispatch_detail {

namespace {
thread_local bool isPoolThread = false;
}

struct ThreadPool::State {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> items;
    bool started = false;
};

ThreadPool::ThreadPool()
    : state_(new State()), threadCount_(std::max<std::size_t>(2, std::thread::hardware_concurrency()))
{
}

ThreadPool& ThreadPool::shared()
{
    static ThreadPool* pool = new ThreadPool();
    return *pool;
}

bool ThreadPool::onPoolThread() { return isPoolThread; }

void ThreadPool::submit(std::function<void()> work)
{
    if (processExiting())
        return;
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->items.push_back(std::move(work));
        start = !state_->started;
        state_->started = true;
        state_->arrived.notify_one();
    }
    if (!start)
        return;
    State* state = state_; // never destroyed
    for (std::size_t i = 0; i < threadCount_; ++i) {
        startDetachedThread(dispatchLabel("pool." + std::to_string(i)), [state] {
            isPoolThread = true;
            for (;;) {
                std::function<void()> item;
                {
                    std::unique_lock lock(state->mutex);
                    state->arrived.wait(lock, [&] { return !state->items.empty(); });
                    item = std::move(state->items.front());
                    state->items.pop_front();
                }
                if (!enterBusy())
                    return; // the process is exiting
                item();
                item = nullptr;
                leaveBusy();
            }
        });
    }
}

namespace {

class GlobalCore final : public DispatchQueue::Core {
public:
    GlobalCore() : DispatchQueue::Core(dispatchLabel("global")) {}
    void enqueue(std::function<void()> work) override { ThreadPool::shared().submit(std::move(work)); }
    void syncRun(const std::function<void()>& work) override { work(); }
    bool isCurrent() const override { return ThreadPool::onPoolThread(); }
};

} // namespace

std::shared_ptr<DispatchQueue::Core> globalQueueCore()
{
    static auto* core = new std::shared_ptr<DispatchQueue::Core>(std::make_shared<GlobalCore>());
    return *core;
}

} // namespace glyphora::dispatch_detail
