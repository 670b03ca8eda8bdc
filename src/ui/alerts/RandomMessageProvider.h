#pragma once
// Rotates a list of short messages (the waiting texts of the alert service's
// message view): the messages in a random order, the first at once, then the
// next every 2 seconds, round and round, for as long as the provider lives.
// Made and used on the thread of its queue (the main queue).

#include "ui/timing/TimedQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class DispatchWorkItem;

class RandomMessageProvider : public std::enable_shared_from_this<RandomMessageProvider> {
    struct Passkey {};

public:
    using Show = std::function<void(const std::string& message)>;
    // Puts the messages into the order in which they are shown.
    using Shuffle = std::function<void(std::vector<std::string>& messages)>;

    static constexpr TimedQueue::Interval interval{2.0};

    // Shows the first message of the shuffled list at once and starts the
    // timer. No provider (null) for an empty list: nothing is shown.
    static std::shared_ptr<RandomMessageProvider> make(std::vector<std::string> messages, Show show,
                                                       Shuffle shuffle = randomShuffle(),
                                                       std::shared_ptr<TimedQueue> queue = TimedQueue::main());
    RandomMessageProvider(Passkey, std::vector<std::string> messages, Show show, std::shared_ptr<TimedQueue> queue);
    // Stops the timer.
    ~RandomMessageProvider();
    RandomMessageProvider(const RandomMessageProvider&) = delete;
    RandomMessageProvider& operator=(const RandomMessageProvider&) = delete;

    // How many times the message has moved on.
    std::int64_t counter() const { return counter_; }

    // A shuffle with the system's random generator.
    static Shuffle randomShuffle();

private:
    void scheduleTick();
    void tick();

    const std::vector<std::string> messages_;
    const Show show_;
    const std::shared_ptr<TimedQueue> queue_;
    std::int64_t counter_ = 0;
    std::shared_ptr<DispatchWorkItem> timer_;
};

} // namespace glyphora
