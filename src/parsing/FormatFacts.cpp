#include "parsing/FormatFacts.h"

#include "foundation/Localization.h"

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

} // namespace glyphora
