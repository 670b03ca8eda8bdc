#pragma once
// A serial render queue where the newest request wins: a request waiting
// behind a running one is replaced by the next request, so a view that
// changes quickly renders only its first and last states. The running
// render always finishes. Results go wherever the job sends them (views send
// them through DispatchQueue::main()).
//
// Any thread may submit; jobs run one at a time on the queue's own thread.

#include "platform/dispatch/DispatchQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace glyphora {

class LatestRenderQueue {
public:
    explicit LatestRenderQueue(std::string label);
    // Replaces any job still waiting.
    void submit(std::function<void()> job);

private:
    struct State {
        std::mutex lock;
        std::function<void()> pending;
        bool scheduled = false;
    };
    static void drain(const std::shared_ptr<State>& state, const DispatchQueue& queue);

    DispatchQueue queue_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace glyphora
