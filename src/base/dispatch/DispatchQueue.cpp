#include "base/dispatch/DispatchQueue.h"

#include "base/dispatch/DispatchRuntime.h"
#include "base/dispatch/DispatchWorkItem.h"
#include "base/dispatch/QueueCore.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace glyphora {

namespace {

// A submitted item, or (with a gate) the turn of a sync() caller.
struct SyncGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false; // the queue has reached the caller's turn
    bool done = false;  // the caller has finished its work
};

struct Entry {
    std::function<void()> work;
    std::shared_ptr<SyncGate> gate;
};

struct SerialState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Entry> entries;
    bool started = false;
    bool closed = false;
    bool stopped = false; // the worker ended because the process is exiting
};

// The serial queues whose work the calling thread is running, innermost last.
thread_local std::vector<const SerialState*> currentSerialQueues;

class QueueScope {
public:
    explicit QueueScope(const SerialState* state) { currentSerialQueues.push_back(state); }
    ~QueueScope() { currentSerialQueues.pop_back(); }
    QueueScope(const QueueScope&) = delete;
    QueueScope& operator=(const QueueScope&) = delete;
};

void openGate(SyncGate& gate)
{
    std::lock_guard lock(gate.mutex);
    gate.ready = true;
    gate.changed.notify_all();
}

// The process is exiting: pending work is dropped, and waiting sync() callers
// are let through to run their work themselves rather than wait forever.
void stopForExit(SerialState& state, Entry current)
{
    std::deque<Entry> pending;
    {
        std::lock_guard lock(state.mutex);
        state.stopped = true;
        pending.swap(state.entries);
    }
    pending.push_front(std::move(current));
    for (Entry& entry : pending) {
        if (entry.gate)
            openGate(*entry.gate);
    }
}

void runWorker(const std::shared_ptr<SerialState>& state)
{
    QueueScope scope(state.get());
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return !state->entries.empty() || state->closed; });
            if (state->entries.empty())
                return; // closed and drained
            entry = std::move(state->entries.front());
            state->entries.pop_front();
        }
        if (!dispatch_detail::enterBusy()) {
            stopForExit(*state, std::move(entry));
            return;
        }
        if (entry.gate) {
            // Hand the queue to the waiting sync() caller until it is done.
            std::unique_lock gateLock(entry.gate->mutex);
            entry.gate->ready = true;
            entry.gate->changed.notify_all();
            entry.gate->changed.wait(gateLock, [&] { return entry.gate->done; });
        } else {
            entry.work();
        }
        entry = Entry(); // captures are released before the thread counts as idle
        dispatch_detail::leaveBusy();
    }
}

class SerialCore final : public DispatchQueue::Core {
public:
    explicit SerialCore(std::string label)
        : DispatchQueue::Core(std::move(label)), state_(std::make_shared<SerialState>()) {}

    ~SerialCore() override
    {
        // The worker finishes what was submitted, then ends; nobody waits for it,
        // so a queue may be released from its own work.
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->changed.notify_all();
    }

    void enqueue(std::function<void()> work) override { push(Entry{std::move(work), nullptr}); }

    void syncRun(const std::function<void()>& work) override
    {
        if (isCurrent() || dispatch_detail::processExiting()) {
            work();
            return;
        }
        auto gate = std::make_shared<SyncGate>();
        if (!push(Entry{nullptr, gate})) {
            work();
            return;
        }
        {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [&] { return gate->ready; });
        }
        std::exception_ptr failure;
        {
            QueueScope scope(state_.get());
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        {
            std::lock_guard lock(gate->mutex);
            gate->done = true;
            gate->changed.notify_all();
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    bool isCurrent() const override
    {
        return std::find(currentSerialQueues.begin(), currentSerialQueues.end(), state_.get()) !=
               currentSerialQueues.end();
    }

private:
    // False when the item was dropped because the process is exiting.
    bool push(Entry entry)
    {
        bool start = false;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->stopped || dispatch_detail::processExiting())
                return false;
            state_->entries.push_back(std::move(entry));
            start = !state_->started;
            state_->started = true;
            state_->changed.notify_one();
        }
        if (start)
            dispatch_detail::startDetachedThread(label, [state = state_] { runWorker(state); });
        return true;
    }

    std::shared_ptr<SerialState> state_;
};

} // namespace

std::string dispatchLabel(std::string_view name)
{
    std::string label = "com.tallowmere.glyphora.";
    label += name;
    return label;
}

DispatchQueue::DispatchQueue(std::string label) : core_(std::make_shared<SerialCore>(std::move(label))) {}

DispatchQueue DispatchQueue::main() { return DispatchQueue(dispatch_detail::mainQueueCore()); }

DispatchQueue DispatchQueue::global(QualityOfService) { return DispatchQueue(dispatch_detail::globalQueueCore()); }

const std::string& DispatchQueue::label() const { return core_->label; }

void DispatchQueue::async(std::function<void()> work) const { core_->enqueue(std::move(work)); }

void DispatchQueue::async(std::shared_ptr<DispatchWorkItem> item) const
{
    core_->enqueue([item = std::move(item)] { item->perform(); });
}

void DispatchQueue::asyncAfter(std::chrono::steady_clock::duration delay, std::function<void()> work) const
{
    dispatch_detail::scheduleAfter(std::chrono::steady_clock::now() + delay, core_, std::move(work));
}

void DispatchQueue::asyncAfter(std::chrono::steady_clock::duration delay, std::shared_ptr<DispatchWorkItem> item) const
{
    asyncAfter(delay, [item = std::move(item)] { item->perform(); });
}

bool DispatchQueue::isCurrent() const { return core_->isCurrent(); }

void DispatchQueue::syncRun(const std::function<void()>& work) const { core_->syncRun(work); }

} // namespace glyphora
