#include "parsing/AATFeature.h"

#include "foundation/TextHelpers.h"

#include "parsing/AATFeatureType.h"
#include "parsing/DecimalText.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace glyphora {

namespace {

// One feature type of the registry as written down below. Plain selectors are
// numbered from 0 in order; each name in `pairs` gives two selectors, NameOn
// (even) and NameOff (the next odd number), starting at `firstPairNumber`, or
// right after the plain selectors when that is negative.
struct TypeDefinition {
    std::string_view name;
    std::int64_t featureType;
    bool isExclusive;
    std::vector<std::string_view> selectors = {};
    std::vector<std::string_view> pairs = {};
    std::int64_t firstPairNumber = -1;
    std::vector<std::pair<std::string_view, OTFeature>> openType = {};
    std::vector<std::string_view> notListed = {};
    bool anyNumberIsAlternate = false;
};

std::vector<TypeDefinition> registryDefinitions()
{
    using F = OTFeature;
    return {
        {.name = "AllTypographicFeatures", .featureType = 0, .isExclusive = false,
         .pairs = {"AllTypeFeatures"},
         .notListed = {"AllTypeFeaturesOn", "AllTypeFeaturesOff"}},
        {.name = "Ligatures", .featureType = 1, .isExclusive = false,
         .pairs = {"RequiredLigatures", "CommonLigatures", "RareLigatures", "Logos", "RebusPictures",
                   "DiphthongLigatures", "SquaredLigatures", "AbbrevSquaredLigatures", "SymbolLigatures",
                   "ContextualLigatures", "HistoricalLigatures"},
         .openType = {{"RequiredLigaturesOn", F::rlig}, {"CommonLigaturesOn", F::liga},
                      {"RareLigaturesOn", F::dlig}, {"ContextualLigaturesOn", F::clig},
                      {"HistoricalLigaturesOn", F::hlig}}},
        {.name = "CursiveConnection", .featureType = 2, .isExclusive = true,
         .selectors = {"Unconnected", "PartiallyConnected", "Cursive"},
         .openType = {{"Unconnected", F::isol}, {"Cursive", F::curs}}},
        {.name = "LetterCase", .featureType = 3, .isExclusive = true,
         .selectors = {"UpperAndLowerCase", "AllCaps", "AllLowerCase", "SmallCaps", "InitialCaps",
                       "InitialCapsAndSmallCaps"},
         .notListed = {"UpperAndLowerCase"}},
        {.name = "VerticalSubstitution", .featureType = 4, .isExclusive = false,
         .pairs = {"SubstituteVerticalForms"},
         .openType = {{"SubstituteVerticalFormsOn", F::vert}}},
        {.name = "LinguisticRearrangement", .featureType = 5, .isExclusive = false,
         .pairs = {"LinguisticRearrangement"}},
        {.name = "NumberSpacing", .featureType = 6, .isExclusive = true,
         .selectors = {"MonospacedNumbers", "ProportionalNumbers", "ThirdWidthNumbers", "QuarterWidthNumbers"},
         .openType = {{"MonospacedNumbers", F::tnum}, {"ProportionalNumbers", F::pnum}}},
        {.name = "SmartSwash", .featureType = 8, .isExclusive = false,
         .pairs = {"WordInitialSwashes", "WordFinalSwashes", "LineInitialSwashes", "LineFinalSwashes",
                   "NonFinalSwashes"}},
        {.name = "Diacritics", .featureType = 9, .isExclusive = true,
         .selectors = {"ShowDiacritics", "HideDiacritics", "DecomposeDiacritics"}},
        {.name = "VerticalPosition", .featureType = 10, .isExclusive = true,
         .selectors = {"NormalPosition", "Superiors", "Inferiors", "Ordinals", "ScientificInferiors"},
         .openType = {{"Superiors", F::sups}, {"Inferiors", F::subs}, {"Ordinals", F::ordn},
                      {"ScientificInferiors", F::sinf}},
         .notListed = {"NormalPosition"}},
        {.name = "Fractions", .featureType = 11, .isExclusive = true,
         .selectors = {"NoFractions", "VerticalFractions", "DiagonalFractions"},
         .openType = {{"VerticalFractions", F::afrc}, {"DiagonalFractions", F::frac}},
         .notListed = {"NoFractions"}},
        {.name = "OverlappingCharacters", .featureType = 13, .isExclusive = false,
         .pairs = {"PreventOverlap"}},
        {.name = "TypographicExtras", .featureType = 14, .isExclusive = false,
         .pairs = {"HyphensToEmDash", "HyphenToEnDash", "SlashedZero", "FormInterrobang", "SmartQuotes",
                   "PeriodsToEllipsis"},
         .openType = {{"SlashedZeroOn", F::zero}}},
        {.name = "MathematicalExtras", .featureType = 15, .isExclusive = false,
         .pairs = {"HyphenToMinus", "AsteriskToMultiply", "SlashToDivide", "InequalityLigatures", "Exponents",
                   "MathematicalGreek"},
         .openType = {{"MathematicalGreekOn", F::mgrk}}},
        {.name = "OrnamentSets", .featureType = 16, .isExclusive = true,
         .selectors = {"NoOrnaments", "Dingbats", "PiCharacters", "Fleurons", "DecorativeBorders",
                       "InternationalSymbols", "MathSymbols"},
         .notListed = {"NoOrnaments"}},
        {.name = "CharacterAlternatives", .featureType = 17, .isExclusive = true,
         .selectors = {"NoAlternates"},
         .notListed = {"NoAlternates"},
         .anyNumberIsAlternate = true},
        {.name = "DesignComplexity", .featureType = 18, .isExclusive = true,
         .selectors = {"DesignLevel1", "DesignLevel2", "DesignLevel3", "DesignLevel4", "DesignLevel5"}},
        {.name = "StyleOptions", .featureType = 19, .isExclusive = true,
         .selectors = {"NoStyleOptions", "DisplayText", "EngravedText", "IlluminatedCaps", "TitlingCaps",
                       "TallCaps"},
         .openType = {{"TitlingCaps", F::titl}},
         .notListed = {"NoStyleOptions"}},
        {.name = "CharacterShape", .featureType = 20, .isExclusive = true,
         .selectors = {"TraditionalCharacters", "SimplifiedCharacters", "JIS1978Characters", "JIS1983Characters",
                       "JIS1990Characters", "TraditionalAltOne", "TraditionalAltTwo", "TraditionalAltThree",
                       "TraditionalAltFour", "TraditionalAltFive", "ExpertCharacters", "JIS2004Characters",
                       "HojoCharacters", "NLCCharacters", "TraditionalNamesCharacters"},
         .openType = {{"TraditionalCharacters", F::trad}, {"SimplifiedCharacters", F::smpl},
                      {"JIS1978Characters", F::jp78}, {"JIS1983Characters", F::jp83},
                      {"JIS1990Characters", F::jp90}, {"ExpertCharacters", F::expt},
                      {"JIS2004Characters", F::jp04}, {"HojoCharacters", F::hojo},
                      {"NLCCharacters", F::nlck}, {"TraditionalNamesCharacters", F::tnam}}},
        {.name = "NumberCase", .featureType = 21, .isExclusive = true,
         .selectors = {"LowerCaseNumbers", "UpperCaseNumbers"},
         .openType = {{"LowerCaseNumbers", F::onum}, {"UpperCaseNumbers", F::lnum}}},
        {.name = "TextSpacing", .featureType = 22, .isExclusive = true,
         .selectors = {"ProportionalText", "MonospacedText", "HalfWidthText", "ThirdWidthText",
                       "QuarterWidthText", "AltProportionalText", "AltHalfWidthText"},
         .openType = {{"ProportionalText", F::pwid}, {"MonospacedText", F::fwid}, {"HalfWidthText", F::hwid},
                      {"ThirdWidthText", F::twid}, {"QuarterWidthText", F::qwid},
                      {"AltProportionalText", F::palt}, {"AltHalfWidthText", F::halt}}},
        {.name = "Transliteration", .featureType = 23, .isExclusive = true,
         .selectors = {"NoTransliteration", "HanjaToHangul", "HiraganaToKatakana", "KatakanaToHiragana",
                       "KanaToRomanization", "RomanizationToHiragana", "RomanizationToKatakana",
                       "HanjaToHangulAltOne", "HanjaToHangulAltTwo", "HanjaToHangulAltThree"},
         .openType = {{"HanjaToHangul", F::hngl}},
         .notListed = {"NoTransliteration"}},
        {.name = "Annotation", .featureType = 24, .isExclusive = true,
         .selectors = {"NoAnnotation", "BoxAnnotation", "RoundedBoxAnnotation", "CircleAnnotation",
                       "InvertedCircleAnnotation", "ParenthesisAnnotation", "PeriodAnnotation",
                       "RomanNumeralAnnotation", "DiamondAnnotation", "InvertedBoxAnnotation",
                       "InvertedRoundedBoxAnnotation"},
         .notListed = {"NoAnnotation"}},
        {.name = "KanaSpacing", .featureType = 25, .isExclusive = true,
         .selectors = {"FullWidthKana", "ProportionalKana"},
         .openType = {{"FullWidthKana", F::fwid}, {"ProportionalKana", F::pwid}}},
        {.name = "IdeographicSpacing", .featureType = 26, .isExclusive = true,
         .selectors = {"FullWidthIdeographs", "ProportionalIdeographs", "HalfWidthIdeographs"},
         .openType = {{"FullWidthIdeographs", F::fwid}, {"ProportionalIdeographs", F::pwid},
                      {"HalfWidthIdeographs", F::hwid}}},
        {.name = "UnicodeDecomposition", .featureType = 27, .isExclusive = false,
         .pairs = {"CanonicalComposition", "CompatibilityComposition", "TranscodingComposition"}},
        {.name = "RubyKana", .featureType = 28, .isExclusive = false,
         .selectors = {"NoRubyKana", "RubyKana", "RubyKanaOn", "RubyKanaOff"},
         .openType = {{"RubyKanaOn", F::ruby}}},
        {.name = "CJKSymbolAlternatives", .featureType = 29, .isExclusive = true,
         .selectors = {"NoCJKSymbolAlternatives", "CJKSymbolAltOne", "CJKSymbolAltTwo", "CJKSymbolAltThree",
                       "CJKSymbolAltFour", "CJKSymbolAltFive"},
         .notListed = {"NoCJKSymbolAlternatives"}},
        {.name = "IdeographicAlternatives", .featureType = 30, .isExclusive = true,
         .selectors = {"NoIdeographicAlternatives", "IdeographicAltOne", "IdeographicAltTwo",
                       "IdeographicAltThree", "IdeographicAltFour", "IdeographicAltFive"},
         .notListed = {"NoIdeographicAlternatives"}},
        {.name = "CJKVerticalRomanPlacement", .featureType = 31, .isExclusive = true,
         .selectors = {"CJKVerticalRomanCentered", "CJKVerticalRomanHBaseline"}},
        {.name = "ItalicCJKRoman", .featureType = 32, .isExclusive = false,
         .selectors = {"NoCJKItalicRoman", "CJKItalicRoman", "CJKItalicRomanOn", "CJKItalicRomanOff"},
         .openType = {{"CJKItalicRomanOn", F::ital}}},
        {.name = "CaseSensitiveLayout", .featureType = 33, .isExclusive = false,
         .pairs = {"CaseSensitiveLayout", "CaseSensitiveSpacing"},
         .openType = {{"CaseSensitiveLayoutOn", F::case_}, {"CaseSensitiveSpacingOn", F::cpsp}}},
        {.name = "AlternateKana", .featureType = 34, .isExclusive = false,
         .pairs = {"AlternateHorizKana", "AlternateVertKana"},
         .openType = {{"AlternateHorizKanaOn", F::hkna}, {"AlternateVertKanaOn", F::vkna}}},
        // Selector 1 is no selector: the sets start at 2 so that set n is 2n on, 2n + 1 off.
        {.name = "StylisticAlternatives", .featureType = 35, .isExclusive = false,
         .selectors = {"NoStylisticAlternates"},
         .pairs = {"StylisticAltOne", "StylisticAltTwo", "StylisticAltThree", "StylisticAltFour",
                   "StylisticAltFive", "StylisticAltSix", "StylisticAltSeven", "StylisticAltEight",
                   "StylisticAltNine", "StylisticAltTen", "StylisticAltEleven", "StylisticAltTwelve",
                   "StylisticAltThirteen", "StylisticAltFourteen", "StylisticAltFifteen", "StylisticAltSixteen",
                   "StylisticAltSeventeen", "StylisticAltEighteen", "StylisticAltNineteen", "StylisticAltTwenty"},
         .firstPairNumber = 2,
         .notListed = {"NoStylisticAlternates"}},
        {.name = "ContextualAlternates", .featureType = 36, .isExclusive = false,
         .pairs = {"ContextualAlternates", "SwashAlternates", "ContextualSwashAlternates"},
         .openType = {{"ContextualAlternatesOn", F::calt}, {"SwashAlternatesOn", F::swsh},
                      {"ContextualSwashAlternatesOn", F::cswh}}},
        {.name = "LowerCase", .featureType = 37, .isExclusive = true,
         .selectors = {"DefaultLowerCase", "LowerCaseSmallCaps", "LowerCasePetiteCaps"},
         .openType = {{"LowerCaseSmallCaps", F::smcp}, {"LowerCasePetiteCaps", F::pcap}},
         .notListed = {"DefaultLowerCase"}},
        {.name = "UpperCase", .featureType = 38, .isExclusive = true,
         .selectors = {"DefaultUpperCase", "UpperCaseSmallCaps", "UpperCasePetiteCaps"},
         .openType = {{"UpperCaseSmallCaps", F::c2sc}, {"UpperCasePetiteCaps", F::c2pc}},
         .notListed = {"DefaultUpperCase"}},
        {.name = "LanguageTag", .featureType = 39, .isExclusive = true,
         .selectors = {"Default"}},
        {.name = "CJKRomanSpacing", .featureType = 103, .isExclusive = true,
         .selectors = {"HalfWidthCJKRoman", "ProportionalCJKRoman", "DefaultCJKRoman", "FullWidthCJKRoman"},
         .openType = {{"HalfWidthCJKRoman", F::hwid}, {"ProportionalCJKRoman", F::pwid},
                      {"FullWidthCJKRoman", F::fwid}}},
    };
}

std::vector<AATFeatureType::Enumerator> enumeratorsOf(const TypeDefinition& definition)
{
    std::vector<AATFeatureType::Enumerator> enumerators;
    std::int64_t number = 0;
    for (std::string_view name : definition.selectors)
        enumerators.push_back({number++, std::string(name), std::nullopt, true});
    if (definition.firstPairNumber >= 0)
        number = definition.firstPairNumber;
    for (std::string_view name : definition.pairs) {
        enumerators.push_back({number++, std::string(name) + "On", std::nullopt, true});
        enumerators.push_back({number++, std::string(name) + "Off", std::nullopt, true});
    }

    // A misspelt name below would silently drop a counterpart; refuse it.
    auto find = [&](std::string_view name) -> AATFeatureType::Enumerator& {
        for (auto& enumerator : enumerators)
            if (enumerator.name == name)
                return enumerator;
        throw std::logic_error("AAT catalogue: no selector " + std::string(name) + " in "
                               + std::string(definition.name));
    };
    for (const auto& [name, feature] : definition.openType)
        find(name).openTypeFeature = feature;
    for (std::string_view name : definition.notListed)
        find(name).isListed = false;
    return enumerators;
}

// Splits an ASCII enumerator name into words: a space goes before a capital
// that starts a new word, that is one followed by a lower-case letter, or a
// last capital after a non-capital. Digits never start a word.
} // namespace

std::string AATFeature::rawValue() const
{
    return std::to_string(aatType) + " " + std::to_string(aatSelector);
}

std::optional<AATFeature> AATFeature::fromRawValue(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start) {
            if (pieces.size() == 2)
                return std::nullopt;
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    if (pieces.size() != 2)
        return std::nullopt;
    auto type = parseDecimalInteger(pieces[0]);
    auto selector = parseDecimalInteger(pieces[1]);
    if (!type || !selector)
        return std::nullopt;
    return AATFeature{*type, *selector};
}

const std::map<std::int64_t, AATFeatureType>& AATFeature::typeRegistry()
{
    static const std::map<std::int64_t, AATFeatureType> registry = [] {
        std::map<std::int64_t, AATFeatureType> types;
        for (const TypeDefinition& definition : registryDefinitions())
            types.try_emplace(definition.featureType, std::string(definition.name), definition.featureType,
                              definition.isExclusive, enumeratorsOf(definition), definition.anyNumberIsAlternate);
        return types;
    }();
    return registry;
}

std::optional<AATSelector> AATFeature::selector(std::int64_t type, std::int64_t selector)
{
    const auto& registry = typeRegistry();
    auto it = registry.find(type);
    if (it == registry.end())
        return std::nullopt;
    return it->second.selector(selector);
}

std::string AATFeature::displayName(std::int64_t type, std::int64_t selector)
{
    auto found = AATFeature::selector(type, selector);
    if (!found)
        return "?";
    if (auto custom = found->customName())
        return *custom;
    // An "On" selector and its "Off" partner share one name.
    std::string name = splitCamelCase(found->name());
    if (name.ends_with(" Off"))
        name.resize(name.size() - 4);
    else if (name.ends_with(" On"))
        name.resize(name.size() - 3);
    return name;
}

bool AATFeature::isExclusive(std::int64_t type)
{
    const auto& registry = typeRegistry();
    auto it = registry.find(type);
    return it != registry.end() && it->second.isExclusive();
}

} // namespace glyphora
