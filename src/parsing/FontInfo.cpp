#include "parsing/FontInfo.h"

#include "foundation/Localization.h"
#include "parsing/NeutralValue.h"

namespace glyphora {

bool FontInfo::isVariable() const { return format.display.contains(FontFormat::Display::variable); }

bool FontInfo::isColor() const { return format.display.contains(FontFormat::Display::color); }

bool FontInfo::hasOpenTypeTables() const { return format.tableTypes.contains(FontFormat::TableType::OpenType); }

int FontInfo::featureCount() const
{
    if (!features)
        return 0;
    int count = static_cast<int>(features->size());
    if (figures) {
        // The face's own figures are its default, not a feature to switch on.
        count -= static_cast<int>(features->count(FontFeature::figureSpacing(figures->spacing)));
        count -= static_cast<int>(features->count(FontFeature::figureStyle(figures->style)));
    }
    return count;
}

std::string FontInfo::formatDescription() const
{
    const bool isCFF = format.outline == FontFormat::Outline::CompactFontFormat;
    if (!format.hasTables)
        return "PostScript Type 1";
    if (ext == FontExtension::woff)
        return isCFF ? "WOFF (CFF)" : "WOFF (TT)";
    if (ext == FontExtension::woff2)
        return isCFF ? "WOFF2 (CFF)" : "WOFF2 (TT)";
    if (isCFF)
        return "OpenType (CFF)";
    if (format.outline == FontFormat::Outline::TrueType)
        return hasOpenTypeTables() ? "OpenType (TT)" : "TrueType";
    return tr("font.format.unknown", "Unknown", "Unknown font format");
}

int FontInfo::formatRank() const
{
    NeutralValue::FormatFacts facts;
    facts.hasTables = format.hasTables;
    facts.isWoff = ext == FontExtension::woff;
    facts.isWoff2 = ext == FontExtension::woff2;
    facts.isVariable = isVariable();
    facts.isColor = isColor();
    facts.hasOpenTypeFeatures = hasOpenTypeTables();
    facts.isCFF = format.outline == FontFormat::Outline::CompactFontFormat;
    facts.featureCount = featureCount();
    return NeutralValue::formatScore(facts);
}

} // namespace glyphora
