#include "parsing/FontFeature.h"

#include "TranslationMarkers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <unordered_set>

using namespace glyphora;
using glyphora::testing::TranslationMarkers;

namespace glyphora {
void PrintTo(const FontFeature& feature, std::ostream* out) { *out << feature.rawValue(); }
} // namespace glyphora

namespace {

using F = FontFeature;

struct Entry {
    F feature;
    F::Case kind;
    const char* rawValue;
    const char* key;
    const char* english;
};

// Every value of the vocabulary with its stored key and its name.
const Entry entries[] = {
    {F::ligature(F::Ligature::commonLigatures), F::Case::ligature, "commonLigatures", "opentype.liga", "Standard Ligatures"},
    {F::ligature(F::Ligature::rareLigatures), F::Case::ligature, "rareLigatures", "opentype.dlig", "Discretionary Ligatures"},
    {F::ligature(F::Ligature::otherLigatures), F::Case::ligature, "otherLigatures", "feature.ligature.other",
     "Contextual/Historical Ligatures"},
    {F::fraction(F::Fraction::verticalFractions), F::Case::fraction, "verticalFractions", "opentype.afrc", "Vertical Fractions"},
    {F::fraction(F::Fraction::diagonalFractions), F::Case::fraction, "diagonalFractions", "opentype.frac", "Diagonal Fractions"},
    {F::alternate(F::Alternate::characterAlternates), F::Case::alternate, "characterAlternates",
     "typography.characterVariants", "Character Variants"},
    {F::alternate(F::Alternate::stylisticAlternates), F::Case::alternate, "stylisticAlternates", "opentype.salt",
     "Stylistic Alternates"},
    {F::alternate(F::Alternate::contextualAlternates), F::Case::alternate, "contextualAlternates", "opentype.calt",
     "Contextual Alternates"},
    {F::vertical(F::Vertical::superiors), F::Case::vertical, "superiors", "opentype.sups", "Superiors (Superscript)"},
    {F::vertical(F::Vertical::inferiors), F::Case::vertical, "inferiors", "opentype.subs", "Inferiors (Subscript)"},
    {F::vertical(F::Vertical::ordinals), F::Case::vertical, "ordinals", "opentype.ordn", "Ordinals"},
    {F::vertical(F::Vertical::scientificInferiors), F::Case::vertical, "scientificInferiors", "opentype.sinf",
     "Scientific Inferiors"},
    {F::smallCap(F::SmallCap::lowerSmallCaps), F::Case::smallCap, "lowerSmallCaps", "opentype.smcp", "Lowercase Small Capitals"},
    {F::smallCap(F::SmallCap::upperSmallCaps), F::Case::smallCap, "upperSmallCaps", "opentype.c2sc", "Uppercase Small Capitals"},
    {F::figureSpacing(F::FigureSpacing::proportionalFigures), F::Case::figureSpacing, "proportionalFigures", "opentype.pnum",
     "Proportional Figures"},
    {F::figureSpacing(F::FigureSpacing::monospacedFigures), F::Case::figureSpacing, "monospacedFigures", "opentype.tnum",
     "Tabular Figures (Monospaced)"},
    {F::figureStyle(F::FigureStyle::traditionalFigures), F::Case::figureStyle, "traditionalFigures", "opentype.onum",
     "Oldstyle Figures (Traditional)"},
    {F::figureStyle(F::FigureStyle::liningFigures), F::Case::figureStyle, "liningFigures", "opentype.lnum", "Lining Figures"},
};

} // namespace

TEST(FontFeature, EveryRawStringRoundTrips)
{
    std::set<std::string_view> seen;
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.feature.rawValue(), entry.rawValue);
        EXPECT_EQ(entry.feature.kind(), entry.kind) << entry.rawValue;
        EXPECT_EQ(F::fromRawValue(entry.rawValue), entry.feature) << entry.rawValue;
        EXPECT_TRUE(seen.insert(entry.feature.rawValue()).second) << entry.rawValue;
    }
}

TEST(FontFeature, OtherTextsGiveNothing)
{
    const char* texts[] = {"", "MonospacedFigures", "monospacedfigures", " monospacedFigures", "monospacedFigures ",
                           "liga", "ligature", "figureSpacing"};
    for (const char* text : texts)
        EXPECT_FALSE(F::fromRawValue(text).has_value()) << '"' << text << '"';
    EXPECT_EQ(F::fromRawValue("monospacedFigures"), F::figureSpacing(F::FigureSpacing::monospacedFigures));
}

TEST(FontFeature, EqualityAndHashingGoByCaseAndSelector)
{
    F common = F::ligature(F::Ligature::commonLigatures);
    F rare = F::ligature(F::Ligature::rareLigatures);
    F vertical = F::fraction(F::Fraction::verticalFractions);
    EXPECT_NE(common, rare);
    EXPECT_EQ(vertical, F::fraction(F::Fraction::verticalFractions));
    EXPECT_EQ(std::hash<F>{}(vertical), std::hash<F>{}(F::fraction(F::Fraction::verticalFractions)));

    // Selectors with the same position in different cases are different values.
    EXPECT_NE(F::smallCap(F::SmallCap::lowerSmallCaps), F::fraction(F::Fraction::verticalFractions));
    EXPECT_NE(F::figureSpacing(F::FigureSpacing::proportionalFigures), F::figureStyle(F::FigureStyle::traditionalFigures));

    std::unordered_set<F> all;
    for (const auto& entry : entries)
        all.insert(entry.feature);
    EXPECT_EQ(all.size(), std::size(entries));
}

TEST(FontFeature, NamesInEnglishAndUnderTheirKeys)
{
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.feature.displayName(), entry.english) << entry.rawValue;
        keys.emplace_back(entry.key, entry.english);
    }
    TranslationMarkers markers(keys);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.feature.displayName(), TranslationMarkers::marker(entry.key)) << entry.rawValue;
}

TEST(FontFeature, ValuesOfOneCaseInSelectorOrder)
{
    using L = std::vector<F>;
    EXPECT_EQ(F::ligatures(), (L{F::ligature(F::Ligature::commonLigatures), F::ligature(F::Ligature::rareLigatures),
                                 F::ligature(F::Ligature::otherLigatures)}));
    EXPECT_EQ(F::fractions(), (L{F::fraction(F::Fraction::verticalFractions), F::fraction(F::Fraction::diagonalFractions)}));
    EXPECT_EQ(F::alternates(), (L{F::alternate(F::Alternate::characterAlternates),
                                  F::alternate(F::Alternate::stylisticAlternates),
                                  F::alternate(F::Alternate::contextualAlternates)}));
    EXPECT_EQ(F::verticals(), (L{F::vertical(F::Vertical::superiors), F::vertical(F::Vertical::inferiors),
                                 F::vertical(F::Vertical::ordinals), F::vertical(F::Vertical::scientificInferiors)}));
    EXPECT_EQ(F::smallCaps(), (L{F::smallCap(F::SmallCap::lowerSmallCaps), F::smallCap(F::SmallCap::upperSmallCaps)}));
}

TEST(FontFeature, SelectorEnumerationsAreOptions)
{
    EXPECT_EQ(allCases<F::FigureStyle>().size(), 2u);
    EXPECT_EQ(allCases<F::Vertical>()[3], F::Vertical::scientificInferiors);
    EXPECT_EQ(rawValue(F::FigureSpacing::monospacedFigures), "monospacedFigures");
    EXPECT_EQ(fromRawValue<F::Alternate>("contextualAlternates"), F::Alternate::contextualAlternates);
    EXPECT_FALSE(fromRawValue<F::Alternate>("superiors").has_value());
}
