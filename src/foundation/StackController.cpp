#include "foundation/StackController.h"
#include "foundation/Logger.h"

#include "base/dispatch/ConcurrentPerform.h"
#include "base/dispatch/DispatchSemaphore.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace glyphora {

// Shared with the work in flight, so the controller may go away at any time.
struct StackController::State {
    State(int concurrency, const std::string& name, QualityOfService priority)
        : stackQueue(dispatchLabel(name + ".stackQ")),
          operatorQueue(dispatchLabel(name + ".operatorQ")),
          semaphore(concurrency),
          priority(priority)
    {
    }

    std::vector<Job> stack; // the end is the top
    std::vector<Job> group;
    DispatchQueue stackQueue; // every read and write of stack and group runs on it
    DispatchQueue operatorQueue;
    DispatchSemaphore semaphore;
    const QualityOfService priority;
};

StackController::StackController(int concurrency, const std::string& name, QualityOfService priority)
{
    if (concurrency < 1)
        throw std::invalid_argument("a work stack runs at least one job at a time");
    state_ = std::make_shared<State>(concurrency, name, priority);
}

StackController& StackController::defaultStack()
{
    static auto* stack = new StackController(50, "default"); // lives for the whole process
    return *stack;
}

StackController& StackController::fontProviderStack()
{
    static auto* stack = new StackController(1, "fontProvider"); // lives for the whole process
    return *stack;
}

void StackController::push(Job job, bool grouped)
{
    state_->stackQueue.async([state = state_, job = std::move(job), grouped]() mutable {
        (grouped ? state->group : state->stack).push_back(std::move(job));
        // With more than one job an operator run is already scheduled or running
        // and will reach the new one.
        if (state->stack.size() == 1)
            state->operatorQueue.async([state] { operate(state); });
    });
}

// The operator: takes the newest job, waits for a free slot, runs the job on the
// pool; until the stack is empty. The job taken last before the wait is held and
// runs as soon as a slot frees, even if newer jobs arrive meanwhile.
void StackController::operate(const std::shared_ptr<State>& state)
{
    auto popNewest = [&]() -> std::optional<Job> {
        return state->stackQueue.sync([&]() -> std::optional<Job> {
            if (state->stack.empty())
                return std::nullopt;
            Job job = std::move(state->stack.back());
            state->stack.pop_back();
            return job;
        });
    };
    for (auto job = popNewest(); job; job = popNewest()) {
        state->semaphore.wait();
        DispatchQueue::global(state->priority).async([state, job = std::move(*job)] {
            job();
            state->semaphore.signal();
        });
    }
}

void StackController::runGroup(std::function<void()> completion)
{
    state_->stackQueue.async([state = state_, completion = std::move(completion)] {
        std::vector<Job> jobs;
        jobs.swap(state->group);
        Logger::debug({"Run stack dispatch group", jobs.size()});
        concurrentPerform(jobs.size(), [&](std::size_t i) { jobs[i](); });
        if (completion)
            completion();
    });
}

const std::string& StackController::stackQueueLabel() const { return state_->stackQueue.label(); }

const std::string& StackController::operatorQueueLabel() const { return state_->operatorQueue.label(); }

std::size_t StackController::pendingCount() const
{
    return state_->stackQueue.sync([&] { return state_->stack.size(); });
}

} // namespace glyphora
