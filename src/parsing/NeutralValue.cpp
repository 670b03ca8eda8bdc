#include "parsing/NeutralValue.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

int NeutralValue::formatScore(const FormatFacts& facts) noexcept
{
    if (!facts.hasTables)
        return 999;
    int score = facts.isWoff ? 700 : facts.isWoff2 ? 400 : 0;
    if (!facts.isVariable)
        score += 150;
    if (!facts.isColor)
        score += 75;
    if (!facts.hasOpenTypeFeatures)
        score += 36;
    if (!facts.isCFF)
        score += 18;
    score += 17 - std::clamp(facts.featureCount, 0, 17);
    return score;
}

int NeutralValue::traitPart(double trait) noexcept
{
    if (std::isnan(trait))
        return 0;
    return static_cast<int>(std::round(std::min(std::abs(trait), 1.0) * 100));
}

double NeutralValue::value(double weight, double slant, double width, int formatScore, bool bitmapOnly) noexcept
{
    return traitPart(weight) * 10'000'000.0 + traitPart(slant) * 100'000.0 + traitPart(width) * 1'000.0
        + static_cast<double>(formatScore) + (bitmapOnly ? 0.5 : 0.0);
}

double NeutralValue::value(double weight, double slant, double width, const FormatFacts& facts) noexcept
{
    return value(weight, slant, width, formatScore(facts), facts.isBitmapOnly());
}

} // namespace glyphora
