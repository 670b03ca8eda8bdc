#include "parsing/FontInfo.h"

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

FormatFacts FontInfo::formatFacts() const
{
    FormatFacts facts;
    facts.hasTables = format.hasTables;
    facts.isWoff = ext == FontExtension::woff;
    facts.isWoff2 = ext == FontExtension::woff2;
    facts.isVariable = isVariable();
    facts.isColor = isColor();
    facts.isBitmap = format.display.contains(FontFormat::Display::bitmap);
    facts.hasOpenTypeFeatures = hasOpenTypeTables();
    facts.isCFF = format.outline == FontFormat::Outline::CompactFontFormat;
    facts.isTrueType = format.outline == FontFormat::Outline::TrueType;
    facts.featureCount = featureCount();
    return facts;
}

std::string FontInfo::formatDescription() const { return formatFacts().label(); }

int FontInfo::formatRank() const { return NeutralValue::formatScore(formatFacts()); }

} // namespace glyphora
