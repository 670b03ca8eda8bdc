#include "foundation/CombinedProgression.h"

#include <algorithm>

namespace glyphora {

CombinedProgression::CombinedProgression(std::vector<std::shared_ptr<ProgressObservable>> progressions)
    : progressions_(std::move(progressions))
{
    std::erase(progressions_, nullptr);
}

ProgressState CombinedProgression::state() const
{
    const auto is = [](ProgressState wanted) {
        return [wanted](const auto& part) { return part->state() == wanted; };
    };
    if (std::ranges::any_of(progressions_, is(ProgressState::running)))
        return ProgressState::running;
    if (!progressions_.empty() && std::ranges::all_of(progressions_, is(ProgressState::finished)))
        return ProgressState::finished;
    return ProgressState::idle;
}

float CombinedProgression::fraction() const
{
    if (progressions_.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const auto& part : progressions_)
        sum += part->fraction();
    return sum / static_cast<float>(progressions_.size());
}

std::shared_ptr<CancelableToken> CombinedProgression::observe(Listener listener)
{
    // The listeners refer to the parts weakly: a part must not keep itself
    // alive through its own listener.
    std::vector<std::weak_ptr<ProgressObservable>> weakParts(progressions_.begin(), progressions_.end());
    auto whole = [weakParts, listener](float) {
        std::vector<std::shared_ptr<ProgressObservable>> parts;
        for (const auto& weak : weakParts)
            if (auto part = weak.lock())
                parts.push_back(std::move(part));
        listener(CombinedProgression(std::move(parts)).fraction());
    };
    std::vector<std::shared_ptr<CancelableToken>> tokens;
    tokens.reserve(progressions_.size());
    for (const auto& part : progressions_)
        tokens.push_back(part->observe(whole));
    return std::make_shared<HandlingCancellationToken>([tokens = std::move(tokens)] {
        for (const auto& token : tokens)
            token->cancel();
    });
}

} // namespace glyphora
