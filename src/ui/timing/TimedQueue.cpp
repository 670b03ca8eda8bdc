#include "ui/timing/TimedQueue.h"

#include "base/dispatch/DispatchWorkItem.h"

namespace glyphora {

namespace {

class DispatchTimedQueue final : public TimedQueue {
public:
    explicit DispatchTimedQueue(DispatchQueue queue) : queue_(std::move(queue)) {}

    Clock::time_point now() const override { return Clock::now(); }
    void async(std::shared_ptr<DispatchWorkItem> item) override { queue_.async(std::move(item)); }
    void asyncAfter(Interval delay, std::shared_ptr<DispatchWorkItem> item) override
    {
        queue_.asyncAfter(std::chrono::duration_cast<Clock::duration>(delay), std::move(item));
    }

private:
    DispatchQueue queue_;
};

} // namespace

std::shared_ptr<TimedQueue> TimedQueue::on(DispatchQueue queue)
{
    return std::make_shared<DispatchTimedQueue>(std::move(queue));
}

std::shared_ptr<TimedQueue> TimedQueue::main()
{
    static const std::shared_ptr<TimedQueue> queue = on(DispatchQueue::main());
    return queue;
}

} // namespace glyphora
