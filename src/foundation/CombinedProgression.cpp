#include "foundation/CombinedProgression.h"

#include <algorithm>

namespace glyphora {

std::shared_ptr<CombinedProgression> CombinedProgression::make(
    std::vector<std::shared_ptr<ProgressObservable>> progressions)
{
    auto whole = std::make_shared<CombinedProgression>(Passkey{}, std::move(progressions));
    std::weak_ptr<CombinedProgression> weak = whole;
    whole->tokens_.reserve(whole->progressions_.size());
    for (const auto& source : whole->progressions_)
        whole->tokens_.push_back(source->observe([weak](float) {
            if (auto self = weak.lock())
                self->notifyListeners();
        }));
    return whole;
}

CombinedProgression::CombinedProgression(Passkey, std::vector<std::shared_ptr<ProgressObservable>> progressions)
    : progressions_(std::move(progressions))
{
    std::erase(progressions_, nullptr);
}

CombinedProgression::~CombinedProgression()
{
    // A released token would leave a dead listener in a source that may live
    // on (a progression lives as long as any token of it).
    for (const auto& token : tokens_)
        token->cancel();
}

ProgressState CombinedProgression::state() const
{
    const auto is = [](ProgressState wanted) {
        return [wanted](const auto& source) { return source->state() == wanted; };
    };
    if (std::ranges::all_of(progressions_, is(ProgressState::finished)))
        return ProgressState::finished;
    if (std::ranges::any_of(progressions_, is(ProgressState::running)))
        return ProgressState::running;
    return ProgressState::idle;
}

float CombinedProgression::fraction() const
{
    // Nothing to wait for is done, not 0 / 0.
    if (progressions_.empty())
        return 1.0f;
    float sum = 0.0f;
    for (const auto& source : progressions_)
        sum += source->fraction();
    return sum / static_cast<float>(progressions_.size());
}

std::shared_ptr<CancelableToken> CombinedProgression::observe(Listener listener)
{
    const std::uint64_t key = listeners_.add(std::move(listener));
    std::weak_ptr<CombinedProgression> weak = weak_from_this();
    return std::make_shared<HandlingCancellationToken>([weak, key] {
        if (auto self = weak.lock())
            self->listeners_.remove(key);
    });
}

void CombinedProgression::notifyListeners()
{
    listeners_.notify([this] { return fraction(); });
}

} // namespace glyphora
