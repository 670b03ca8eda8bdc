#include "parsing/OTFeature.h"

#include "foundation/Localization.h"
#include "parsing/DecimalText.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace glyphora {

namespace {

struct CatalogueEntry {
    std::string_view tag;
    std::string_view englishName;
    OTFeature::Usage usage;
};

using Usage = OTFeature::Usage;

// Indexed by the position of the case.
constexpr std::array<CatalogueEntry, OTFeature::caseCount> catalogue{{
    {"aalt", "Access All Alternates", Usage::optional},
    {"abvf", "Above-base Forms", Usage::required},
    {"abvm", "Above-base Mark Positioning", Usage::required},
    {"abvs", "Above-base Substitutions", Usage::required},
    {"afrc", "Vertical Fractions", Usage::optional},
    {"akhn", "Akhands", Usage::required},
    {"apkn", "Kerning for Alternate Proportional Widths", Usage::optional},
    {"blwf", "Below-base Forms", Usage::required},
    {"blwm", "Below-base Mark Positioning", Usage::required},
    {"blws", "Below-base Substitutions", Usage::required},
    {"c2pc", "Uppercase Petite Capitals", Usage::optional},
    {"c2sc", "Uppercase Small Capitals", Usage::optional},
    {"calt", "Contextual Alternates", Usage::onByDefault},
    {"case", "Case-Sensitive Forms", Usage::optional},
    {"ccmp", "Glyph Composition / Decomposition", Usage::required},
    {"cfar", "Conjunct Form After Ro", Usage::optional},
    {"chws", "Contextual Half-width Spacing", Usage::optional},
    {"cjct", "Conjunct Forms", Usage::required},
    {"clig", "Contextual Ligatures", Usage::onByDefault},
    {"cpct", "Centered CJK Punctuation", Usage::optional},
    {"cpsp", "Capital Spacing", Usage::optional},
    {"cswh", "Contextual Swash", Usage::optional},
    {"curs", "Cursive Positioning", Usage::required},
    {"dist", "Distances", Usage::required},
    {"dlig", "Discretionary Ligatures", Usage::optional},
    {"dnom", "Denominator, part of fractions", Usage::optional},
    {"dtls", "Dotless Forms", Usage::optional},
    {"expt", "Expert Forms", Usage::optional},
    {"falt", "Final Glyph on Line Alternates", Usage::required},
    {"fin2", "Terminal Forms #2", Usage::required},
    {"fin3", "Terminal Forms #3", Usage::required},
    {"fina", "Terminal Forms", Usage::required},
    {"flac", "Flattened Ascent Forms", Usage::optional},
    {"frac", "Diagonal Fractions", Usage::optional},
    {"fwid", "Full Widths", Usage::optional},
    {"half", "Half Forms", Usage::required},
    {"haln", "Halant Forms", Usage::required},
    {"halt", "Alternate Half Widths", Usage::optional},
    {"hist", "Historical Forms", Usage::optional},
    {"hkna", "Horizontal Kana Alternates", Usage::optional},
    {"hlig", "Historical Ligatures", Usage::optional},
    {"hngl", "Hangul", Usage::optional},
    {"hojo", "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)", Usage::optional},
    {"hwid", "Half Widths", Usage::optional},
    {"init", "Initial Forms", Usage::required},
    {"isol", "Isolated Forms", Usage::required},
    {"ital", "Italics", Usage::optional},
    {"jalt", "Justification Alternates", Usage::optional},
    {"jp04", "JIS2004 Forms", Usage::optional},
    {"jp78", "JIS78 Forms", Usage::optional},
    {"jp83", "JIS83 Forms", Usage::optional},
    {"jp90", "JIS90 Forms", Usage::optional},
    {"kern", "Kerning", Usage::onByDefault},
    {"lfbd", "Left Bounds", Usage::optional},
    {"liga", "Standard Ligatures", Usage::onByDefault},
    {"ljmo", "Leading Jamo Forms", Usage::required},
    {"lnum", "Lining Figures", Usage::optional},
    {"locl", "Localized Forms", Usage::onByDefault},
    {"ltra", "Left-to-right alternates", Usage::required},
    {"ltrm", "Left-to-right mirrored forms", Usage::required},
    {"mark", "Mark Positioning", Usage::required},
    {"med2", "Medial Forms #2", Usage::required},
    {"medi", "Medial Forms", Usage::required},
    {"mgrk", "Mathematical Greek", Usage::optional},
    {"mkmk", "Mark to Mark Positioning", Usage::required},
    {"mset", "Mark Positioning via Substitution", Usage::automatic},
    {"nalt", "Alternate Annotation Forms", Usage::optional},
    {"nlck", "NLC Kanji Forms", Usage::optional},
    {"nukt", "Nukta Forms", Usage::required},
    {"numr", "Numerators, part of fractions", Usage::optional},
    {"onum", "Oldstyle Figures (Traditional)", Usage::optional},
    {"opbd", "Optical Bounds", Usage::optional},
    {"ordn", "Ordinals", Usage::optional},
    {"ornm", "Ornaments", Usage::optional},
    {"palt", "Proportional Alternate Widths", Usage::optional},
    {"pcap", "Lowercase Petite Capitals", Usage::optional},
    {"pkna", "Proportional Kana", Usage::optional},
    {"pnum", "Proportional Figures", Usage::optional},
    {"pref", "Pre-base Forms", Usage::required},
    {"pres", "Pre-base Substitutions", Usage::required},
    {"pstf", "Post-base Forms", Usage::required},
    {"psts", "Post-base Substitutions", Usage::required},
    {"pwid", "Proportional Widths", Usage::optional},
    {"qwid", "Quarter Widths", Usage::optional},
    {"rand", "Randomize", Usage::optional},
    {"rclt", "Required Contextual Alternates", Usage::required},
    {"rkrf", "Rakar Forms", Usage::required},
    {"rlig", "Required Ligatures", Usage::required},
    {"rphf", "Reph Forms", Usage::required},
    {"rtbd", "Right Bounds", Usage::optional},
    {"rtla", "Right-to-left alternates", Usage::required},
    {"rtlm", "Right-to-left mirrored forms", Usage::required},
    {"ruby", "Ruby Notation Forms", Usage::optional},
    {"rvrn", "Required Variation Alternates", Usage::required},
    {"salt", "Stylistic Alternates", Usage::optional},
    {"sinf", "Scientific Inferiors", Usage::optional},
    {"size", "Optical size", Usage::automatic},
    {"smcp", "Lowercase Small Capitals", Usage::optional},
    {"smpl", "Simplified Forms", Usage::optional},
    {"ssty", "Math Script Style Alternates", Usage::optional},
    {"stch", "Stretching Glyph Decomposition", Usage::optional},
    {"subs", "Inferiors (Subscript)", Usage::optional},
    {"sups", "Superiors (Superscript)", Usage::optional},
    {"swsh", "Swash", Usage::optional},
    {"titl", "Titling", Usage::optional},
    {"tjmo", "Trailing Jamo Forms", Usage::required},
    {"tnam", "Traditional Name Forms", Usage::optional},
    {"tnum", "Tabular Figures (Monospaced)", Usage::optional},
    {"trad", "Traditional Forms", Usage::optional},
    {"twid", "Third Widths", Usage::optional},
    {"unic", "Unicase", Usage::optional},
    {"valt", "Alternate Vertical Metrics", Usage::optional},
    {"vapk", "Kerning for Alternate Proportional Vertical Metrics", Usage::optional},
    {"vatu", "Vattu Variants", Usage::required},
    {"vert", "Vertical Writing", Usage::automatic},
    {"vchw", "Vertical Contextual Half-width Spacing", Usage::optional},
    {"vhal", "Alternate Vertical Half Metrics", Usage::optional},
    {"vjmo", "Vowel Jamo Forms", Usage::required},
    {"vkna", "Vertical Kana Alternates", Usage::optional},
    {"vkrn", "Vertical Kerning", Usage::automatic},
    {"vpal", "Proportional Alternate Vertical Metrics", Usage::optional},
    {"vrt2", "Vertical Alternates and Rotation", Usage::automatic},
    {"vrtr", "Vertical Alternates for Rotation", Usage::optional},
    {"zero", "Slashed Zero", Usage::optional},
}};

template <std::size_t... I>
constexpr std::array<OTFeature, sizeof...(I)> makeAllCases(std::index_sequence<I...>)
{
    return {OTFeature(static_cast<OTFeature::Case>(I))...};
}

constexpr std::array<OTFeature, OTFeature::caseCount> allCaseValues =
    makeAllCases(std::make_index_sequence<OTFeature::caseCount>());

} // namespace

std::string_view OTFeature::rawValue() const noexcept
{
    return catalogue[position()].tag;
}

std::optional<OTFeature> OTFeature::fromRawValue(std::string_view tag) noexcept
{
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].tag == tag)
            return OTFeature(static_cast<Case>(i));
    return std::nullopt;
}

std::span<const OTFeature> OTFeature::allCases() noexcept
{
    return allCaseValues;
}

OTFeature::Usage OTFeature::usage() const noexcept
{
    return catalogue[position()].usage;
}

std::string OTFeature::localizedName() const
{
    const CatalogueEntry& entry = catalogue[position()];
    // These two keys were first written with the tag in backquotes, and the
    // translations are filed under them.
    bool quoted = value_ == case_ || value_ == init;
    std::string tag = quoted ? "`" + std::string(entry.tag) + "`" : std::string(entry.tag);
    return tr("opentype." + tag, entry.englishName, "OpenType " + tag + " feature");
}

std::vector<std::vector<OTFeature>> OTFeature::exclusiveGroups()
{
    return {
        {onum, lnum},
        {pnum, tnum},
        {subs, sups, sinf},
        {afrc, frac},
        {smcp, pcap},
        {c2sc, c2pc},
        {trad, smpl},
        {fwid, hwid, twid, qwid, halt, pwid, palt, chws, kern, apkn},
        {valt, vapk, vhal, vpal, vchw, vkrn},
    };
}

std::string OTFeature::Ranged::rawValue() const
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%02" PRId64, number);
    return (kind == Kind::cv ? "cv" : "ss") + std::string(digits);
}

std::optional<OTFeature::Ranged> OTFeature::Ranged::fromRawValue(std::string_view tag)
{
    Kind kind;
    std::int64_t highest;
    if (tag.starts_with("cv")) {
        kind = Kind::cv;
        highest = 99;
    } else if (tag.starts_with("ss")) {
        kind = Kind::ss;
        highest = 20;
    } else {
        return std::nullopt;
    }
    std::optional<std::int64_t> number = parseDecimalInteger(tag.substr(2));
    if (!number || *number < 1 || *number > highest)
        return std::nullopt;
    return Ranged{kind, *number};
}

const std::vector<OTFeature::Ranged>& OTFeature::Ranged::allCases()
{
    static const std::vector<Ranged> cases = [] {
        std::vector<Ranged> all;
        all.reserve(99 + 20);
        for (std::int64_t n = 1; n <= 99; ++n)
            all.push_back(cv(n));
        for (std::int64_t n = 1; n <= 20; ++n)
            all.push_back(ss(n));
        return all;
    }();
    return cases;
}

std::string OTFeature::Ranged::localizedName() const
{
    // One key per kind, whatever the number: translators see the format once.
    std::string format = kind == Kind::ss
        ? tr("opentype.ss01", "Stylistic Set %02d", "OpenType stylistic set feature with number: ss01 - ss20")
        : tr("opentype.cv01", "Character Variant %02d", "OpenType character variant feature with number: cv01 - cv99");
    return formatLocalized(format, {std::to_string(number)});
}

} // namespace glyphora
