#include "ui/timing/RenderQueue.h"

#include "base/dispatch/DispatchWorkItem.h"

namespace glyphora {

RenderQueue::RenderQueue(std::string label) : queue_(std::move(label)) {}

RenderQueue::~RenderQueue()
{
    // Every earlier request was cancelled when the next one came.
    if (previous_)
        previous_->cancel();
}

void RenderQueue::enqueue(std::function<void()> work)
{
    if (previous_)
        previous_->cancel();
    previous_ = std::make_shared<DispatchWorkItem>(std::move(work));
    queue_.async(previous_);
}

} // namespace glyphora
