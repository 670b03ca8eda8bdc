#include "preview/LatestRenderQueue.h"

namespace glyphora {

LatestRenderQueue::LatestRenderQueue(std::string label) : queue_(std::move(label)) {}

void LatestRenderQueue::submit(std::function<void()> job)
{
    bool schedule = false;
    {
        std::lock_guard guard(state_->lock);
        state_->pending = std::move(job);
        if (!state_->scheduled) {
            state_->scheduled = true;
            schedule = true;
        }
    }
    if (schedule) {
        auto state = state_;
        DispatchQueue queue = queue_;
        queue_.async([state, queue] { drain(state, queue); });
    }
}

void LatestRenderQueue::drain(const std::shared_ptr<State>& state, const DispatchQueue& queue)
{
    std::function<void()> job;
    {
        std::lock_guard guard(state->lock);
        job = std::move(state->pending);
        state->pending = nullptr;
    }
    if (job)
        job();
    bool again = false;
    {
        std::lock_guard guard(state->lock);
        again = static_cast<bool>(state->pending);
        state->scheduled = again;
    }
    if (again)
        queue.async([state, queue] { drain(state, queue); });
}

} // namespace glyphora
