#include "ui/alerts/RandomMessageProvider.h"

#include "base/dispatch/DispatchWorkItem.h"

#include <algorithm>
#include <random>

namespace glyphora {

std::shared_ptr<RandomMessageProvider> RandomMessageProvider::make(std::vector<std::string> messages, Show show,
                                                                   Shuffle shuffle,
                                                                   std::shared_ptr<TimedQueue> queue)
{
    if (messages.empty())
        return nullptr;
    shuffle(messages);
    auto provider = std::make_shared<RandomMessageProvider>(Passkey{}, std::move(messages), std::move(show),
                                                            std::move(queue));
    provider->show_(provider->messages_.front());
    provider->scheduleTick();
    return provider;
}

RandomMessageProvider::RandomMessageProvider(Passkey, std::vector<std::string> messages, Show show,
                                             std::shared_ptr<TimedQueue> queue)
    : messages_(std::move(messages)), show_(std::move(show)), queue_(std::move(queue))
{
}

RandomMessageProvider::~RandomMessageProvider()
{
    if (timer_)
        timer_->cancel();
}

RandomMessageProvider::Shuffle RandomMessageProvider::randomShuffle()
{
    return [](std::vector<std::string>& messages) {
        std::random_device seed;
        std::shuffle(messages.begin(), messages.end(), std::mt19937(seed()));
    };
}

void RandomMessageProvider::scheduleTick()
{
    // The timer holds the provider weakly: it stops when the provider goes.
    std::weak_ptr<RandomMessageProvider> weak = weak_from_this();
    timer_ = std::make_shared<DispatchWorkItem>([weak] {
        if (auto self = weak.lock())
            self->tick();
    });
    queue_->asyncAfter(interval, timer_);
}

void RandomMessageProvider::tick()
{
    ++counter_;
    show_(messages_[static_cast<std::size_t>(counter_ % static_cast<std::int64_t>(messages_.size()))]);
    scheduleTick();
}

} // namespace glyphora
