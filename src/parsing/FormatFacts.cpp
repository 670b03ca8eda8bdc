#include "parsing/FormatFacts.h"

#include "foundation/Localization.h"

#include <utility>

namespace glyphora {

std::string FormatFacts::label() const
{
    if (!hasTables)
        return "PostScript Type 1";
    if (isWoff)
        return isCFF ? "WOFF (CFF)" : "WOFF (TT)";
    if (isWoff2)
        return isCFF ? "WOFF2 (CFF)" : "WOFF2 (TT)";
    if (isCFF)
        return "OpenType (CFF)";
    if (isTrueType)
        return hasOpenTypeFeatures ? "OpenType (TT)" : "TrueType";
    return tr("font.format.unknown", "Unknown", "Unknown font format");
}

std::optional<bool> FormatFacts::preferenceOver(const FormatFacts& other) const
{
    // Each pair: this copy's fact and the other's, where true is preferred.
    const std::pair<bool, bool> facts[] = {
        {hasTables, other.hasTables},
        {!isWoff, !other.isWoff},
        {!isWoff2, !other.isWoff2},
        {isVariable, other.isVariable},
        {isColor, other.isColor},
        {hasOpenTypeFeatures, other.hasOpenTypeFeatures},
        {isCFF, other.isCFF},
    };
    for (const auto& [mine, theirs] : facts)
        if (mine != theirs)
            return mine;
    if (featureCount != other.featureCount)
        return featureCount > other.featureCount;
    return std::nullopt;
}

} // namespace glyphora
