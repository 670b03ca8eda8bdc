#include "ui/frames/SidebarSwipe.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

SidebarSwipe::SidebarSwipe(double minAmount, double maxAmount, double distance)
    : minAmount_(std::min(minAmount, maxAmount)), maxAmount_(std::max(minAmount, maxAmount)),
      distance_(distance > 0 && std::isfinite(distance) ? distance : 1)
{
}

SidebarSwipe::Step SidebarSwipe::begin(double delta) { return move(delta, Phase::began); }

SidebarSwipe::Step SidebarSwipe::change(double delta) { return move(delta, Phase::changed); }

SidebarSwipe::Step SidebarSwipe::move(double delta, Phase phase)
{
    if (ended_)
        return {amount_, Phase::none, false};
    if (std::isfinite(delta) && delta != 0) {
        amount_ = std::clamp(amount_ + delta / distance_, minAmount_, maxAmount_);
        lastDelta_ = delta;
    }
    return {amount_, phase, false};
}

SidebarSwipe::Step SidebarSwipe::end()
{
    if (!ended_) {
        ended_ = true;
        endedAmount_ = amount_;
        const double bound = amount_ > 0 ? maxAmount_ : amount_ < 0 ? minAmount_ : 0;
        const bool movingOutward = (amount_ > 0 && lastDelta_ > 0) || (amount_ < 0 && lastDelta_ < 0);
        const bool halfWay = bound != 0 && std::abs(amount_) >= std::abs(bound) * 0.5;
        target_ = movingOutward || halfWay ? bound : 0;
    }
    return {amount_, Phase::ended, false};
}

SidebarSwipe::Step SidebarSwipe::settle(double progress)
{
    if (!ended_)
        end();
    const double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    amount_ = p >= 1 ? target_ : endedAmount_ + (target_ - endedAmount_) * p;
    return {amount_, Phase::none, p >= 1};
}

} // namespace glyphora
