#include "foundation/Progression.h"

#include "base/dispatch/DispatchQueue.h"

namespace glyphora {

std::shared_ptr<Progression> Progression::make(std::int64_t total)
{
    return std::make_shared<Progression>(Passkey{}, total);
}

ProgressState Progression::state() const
{
    if (total_ == 0)
        return ProgressState::idle;
    if (done_ < static_cast<std::uint64_t>(total_))
        return ProgressState::running;
    return ProgressState::finished;
}

float Progression::fraction() const
{
    if (total_ < 1)
        return 0.0f;
    const float fraction = static_cast<float>(done_) / static_cast<float>(total_);
    return fraction > 1.0f ? 1.0f : fraction;
}

std::shared_ptr<CancelableToken> Progression::observe(Listener listener)
{
    const std::uint64_t key = listeners_.add(std::move(listener));
    // The token keeps the progression alive: a view holding only its token
    // can still cancel.
    auto self = shared_from_this();
    return std::make_shared<HandlingCancellationToken>([self, key] { self->listeners_.remove(key); });
}

void Progression::setTotal(std::int64_t total)
{
    auto self = shared_from_this();
    DispatchQueue::main().async([self, total] { self->total_ = total; });
}

void Progression::increment(std::int64_t count)
{
    if (count <= 0)
        return;
    // Only the addition that finds nothing pending posts a delivery; the
    // delivery's exchange re-arms it.
    if (pending_.fetch_add(count, std::memory_order_acq_rel) != 0)
        return;
    std::weak_ptr<Progression> weak = weak_from_this();
    DispatchQueue::main().async([weak] {
        if (auto self = weak.lock())
            self->deliver();
    });
}

void Progression::finish()
{
    if (total_ == 0)
        total_ = 1;
    done_ = static_cast<std::uint64_t>(total_);
    notifyListeners();
}

void Progression::deliver()
{
    const std::int64_t units = pending_.exchange(0, std::memory_order_acq_rel);
    done_ += static_cast<std::uint64_t>(units);
    notifyListeners();
}

void Progression::notifyListeners()
{
    listeners_.notify([this] { return fraction(); });
}

} // namespace glyphora
