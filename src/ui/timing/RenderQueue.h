#pragma once
// A serial queue for rendering where only the newest request matters: one
// request runs at a time on the queue's own thread, and enqueuing cancels
// the request still waiting. A request already running is not told and
// finishes. Destroying the queue cancels what has not started yet.
//
// enqueue() is called from one thread (the main thread of the view that
// owns the queue); the work runs off it.

#include "base/dispatch/DispatchQueue.h"

#include <functional>
#include <memory>
#include <string>

namespace glyphora {

class DispatchWorkItem;

class RenderQueue {
public:
    explicit RenderQueue(std::string label = dispatchLabel("renderQueue"));
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    void enqueue(std::function<void()> work);

private:
    DispatchQueue queue_;
    std::shared_ptr<DispatchWorkItem> previous_;
};

} // namespace glyphora
