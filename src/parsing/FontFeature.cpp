#include "parsing/FontFeature.h"

#include "foundation/Localization.h"

namespace glyphora {

namespace {

struct NameEntry {
    std::string_view rawValue;
    std::string_view key;
    std::string_view englishName;
    std::string_view comment;
};

// Most selectors share the name (and so the translation) of the OpenType
// feature that provides them.
constexpr std::array<NameEntry, 18> names{{
    {"commonLigatures", "opentype.liga", "Standard Ligatures", "OpenType liga feature"},
    {"rareLigatures", "opentype.dlig", "Discretionary Ligatures", "OpenType dlig feature"},
    {"otherLigatures", "feature.ligature.other", "Contextual/Historical Ligatures",
     "Group name for contextual/historical ligatures features"},
    {"verticalFractions", "opentype.afrc", "Vertical Fractions", "OpenType afrc feature"},
    {"diagonalFractions", "opentype.frac", "Diagonal Fractions", "OpenType frac feature"},
    {"characterAlternates", "typography.characterVariants", "Character Variants", "Group name for character variants"},
    {"stylisticAlternates", "opentype.salt", "Stylistic Alternates", "OpenType salt feature"},
    {"contextualAlternates", "opentype.calt", "Contextual Alternates", "OpenType calt feature"},
    {"superiors", "opentype.sups", "Superiors (Superscript)", "OpenType sups feature"},
    {"inferiors", "opentype.subs", "Inferiors (Subscript)", "OpenType subs feature"},
    {"ordinals", "opentype.ordn", "Ordinals", "OpenType ordn feature"},
    {"scientificInferiors", "opentype.sinf", "Scientific Inferiors", "OpenType sinf feature"},
    {"lowerSmallCaps", "opentype.smcp", "Lowercase Small Capitals", "OpenType smcp feature"},
    {"upperSmallCaps", "opentype.c2sc", "Uppercase Small Capitals", "OpenType c2sc feature"},
    {"proportionalFigures", "opentype.pnum", "Proportional Figures", "OpenType pnum feature"},
    {"monospacedFigures", "opentype.tnum", "Tabular Figures (Monospaced)", "OpenType tnum feature"},
    {"traditionalFigures", "opentype.onum", "Oldstyle Figures (Traditional)", "OpenType onum feature"},
    {"liningFigures", "opentype.lnum", "Lining Figures", "OpenType lnum feature"},
}};

template <Option S>
std::vector<FontFeature> valuesOf(FontFeature (*make)(S))
{
    std::vector<FontFeature> values;
    for (S selector : allCases<S>())
        values.push_back(make(selector));
    return values;
}

template <Option S>
std::optional<FontFeature> tryCase(std::string_view text, FontFeature (*make)(S))
{
    if (auto selector = fromRawValue<S>(text))
        return make(*selector);
    return std::nullopt;
}

} // namespace

std::string_view FontFeature::rawValue() const noexcept
{
    return std::visit([](auto selector) { return glyphora::rawValue(selector); }, selector_);
}

std::optional<FontFeature> FontFeature::fromRawValue(std::string_view text)
{
    if (auto value = tryCase(text, &FontFeature::ligature))
        return value;
    if (auto value = tryCase(text, &FontFeature::fraction))
        return value;
    if (auto value = tryCase(text, &FontFeature::alternate))
        return value;
    if (auto value = tryCase(text, &FontFeature::vertical))
        return value;
    if (auto value = tryCase(text, &FontFeature::smallCap))
        return value;
    if (auto value = tryCase(text, &FontFeature::figureSpacing))
        return value;
    return tryCase(text, &FontFeature::figureStyle);
}

std::string FontFeature::displayName() const
{
    std::string_view raw = rawValue();
    for (const NameEntry& entry : names)
        if (entry.rawValue == raw)
            return tr(entry.key, entry.englishName, entry.comment);
    return std::string(raw);
}

std::vector<FontFeature> FontFeature::ligatures() { return valuesOf(&FontFeature::ligature); }
std::vector<FontFeature> FontFeature::fractions() { return valuesOf(&FontFeature::fraction); }
std::vector<FontFeature> FontFeature::alternates() { return valuesOf(&FontFeature::alternate); }
std::vector<FontFeature> FontFeature::verticals() { return valuesOf(&FontFeature::vertical); }
std::vector<FontFeature> FontFeature::smallCaps() { return valuesOf(&FontFeature::smallCap); }

} // namespace glyphora
