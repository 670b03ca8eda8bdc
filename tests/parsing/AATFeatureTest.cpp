#include "parsing/AATFeature.h"

#include "parsing/AATFeatureType.h"
#include "parsing/DisplayFeature.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <unordered_set>

using namespace glyphora;

namespace glyphora {
void PrintTo(const AATFeature& feature, std::ostream* out) { *out << '(' << feature.rawValue() << ')'; }
} // namespace glyphora

namespace {

using Pair = std::pair<std::int64_t, std::int64_t>;

} // namespace

TEST(AATFeature, RegistryHoldsTheKnownTypes)
{
    struct Case {
        std::int64_t type;
        const char* name;
        bool exclusive;
        std::size_t selectorCount;
    };
    const Case cases[] = {
        {0, "AllTypographicFeatures", false, 2},      {1, "Ligatures", false, 22},
        {2, "CursiveConnection", true, 3},            {3, "LetterCase", true, 6},
        {4, "VerticalSubstitution", false, 2},        {5, "LinguisticRearrangement", false, 2},
        {6, "NumberSpacing", true, 4},                {8, "SmartSwash", false, 10},
        {9, "Diacritics", true, 3},                   {10, "VerticalPosition", true, 5},
        {11, "Fractions", true, 3},                   {13, "OverlappingCharacters", false, 2},
        {14, "TypographicExtras", false, 12},         {15, "MathematicalExtras", false, 12},
        {16, "OrnamentSets", true, 7},                {17, "CharacterAlternatives", true, 1},
        {18, "DesignComplexity", true, 5},            {19, "StyleOptions", true, 6},
        {20, "CharacterShape", true, 15},             {21, "NumberCase", true, 2},
        {22, "TextSpacing", true, 7},                 {23, "Transliteration", true, 10},
        {24, "Annotation", true, 11},                 {25, "KanaSpacing", true, 2},
        {26, "IdeographicSpacing", true, 3},          {27, "UnicodeDecomposition", false, 6},
        {28, "RubyKana", false, 4},                   {29, "CJKSymbolAlternatives", true, 6},
        {30, "IdeographicAlternatives", true, 6},     {31, "CJKVerticalRomanPlacement", true, 2},
        {32, "ItalicCJKRoman", false, 4},             {33, "CaseSensitiveLayout", false, 4},
        {34, "AlternateKana", false, 4},              {35, "StylisticAlternatives", false, 41},
        {36, "ContextualAlternates", false, 6},       {37, "LowerCase", true, 3},
        {38, "UpperCase", true, 3},                   {39, "LanguageTag", true, 1},
        {103, "CJKRomanSpacing", true, 4},
    };
    const auto& registry = AATFeature::typeRegistry();
    ASSERT_EQ(registry.size(), std::size(cases));
    for (const auto& c : cases) {
        auto it = registry.find(c.type);
        ASSERT_NE(it, registry.end()) << c.type;
        EXPECT_EQ(it->second.featureType(), c.type);
        EXPECT_EQ(it->second.name(), c.name);
        EXPECT_EQ(it->second.isExclusive(), c.exclusive) << c.name;
        EXPECT_EQ(AATFeature::isExclusive(c.type), c.exclusive) << c.name;
        EXPECT_EQ(it->second.allCases().size(), c.selectorCount) << c.name;
    }
    for (std::int64_t unknown : {7, 12, 40, 102, 104, -1})
        EXPECT_FALSE(registry.count(unknown)) << unknown;
}

TEST(AATFeature, SelectorNumbersFollowDeclarationOrder)
{
    for (const auto& [type, enumeration] : AATFeature::typeRegistry()) {
        auto all = enumeration.allCases();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const AATSelector& selector = all[i];
            // Only stylistic alternatives skip a number (1), to keep set n at 2n.
            std::int64_t expected = type == 35 && i > 0 ? static_cast<std::int64_t>(i) + 1 : static_cast<std::int64_t>(i);
            EXPECT_EQ(selector.rawValue(), expected) << enumeration.name() << "." << selector.name();
            EXPECT_EQ(selector.featureType(), type);
            EXPECT_EQ(&selector.enumeration(), &enumeration);

            auto again = enumeration.selector(selector.rawValue());
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->name(), selector.name());
            EXPECT_EQ(*again, selector);

            // An "On" selector is even and its "Off" partner is the next number.
            std::string name = selector.name();
            if (name.ends_with("On") && i + 1 < all.size() && all[i + 1].name() == name.substr(0, name.size() - 2) + "Off") {
                EXPECT_EQ(selector.rawValue() % 2, 0) << name;
                EXPECT_EQ(all[i + 1].rawValue(), selector.rawValue() + 1) << name;
            }
        }
        if (type != 17) {
            EXPECT_FALSE(enumeration.selector(static_cast<std::int64_t>(all.size()) + (type == 35 ? 1 : 0)))
                << enumeration.name();
            EXPECT_FALSE(enumeration.selector(-1)) << enumeration.name();
        }
    }
}

TEST(AATFeature, StylisticAlternativesSelectors)
{
    const AATFeatureType& type = AATFeature::typeRegistry().at(35);
    EXPECT_EQ(type.selector(0)->name(), "NoStylisticAlternates");
    EXPECT_FALSE(type.selector(1).has_value());
    EXPECT_EQ(type.selector(2)->name(), "StylisticAltOneOn");
    EXPECT_EQ(type.selector(3)->name(), "StylisticAltOneOff");
    EXPECT_EQ(type.selector(40)->name(), "StylisticAltTwentyOn");
    EXPECT_EQ(type.selector(41)->name(), "StylisticAltTwentyOff");
    EXPECT_FALSE(type.selector(42).has_value());
}

TEST(AATFeature, CharacterAlternativesAreOpenEnded)
{
    const AATFeatureType& type = AATFeature::typeRegistry().at(17);
    auto all = type.allCases();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name(), "NoAlternates");
    EXPECT_FALSE(all[0].customName().has_value());

    for (std::int64_t n : {1, 3, 250, -2}) {
        auto alternate = type.selector(n);
        ASSERT_TRUE(alternate.has_value()) << n;
        EXPECT_EQ(alternate->rawValue(), n);
        EXPECT_EQ(alternate->customName(), "Alternates " + std::to_string(n));
        EXPECT_EQ(alternate->name(), "Alternates(" + std::to_string(n) + ")");
        EXPECT_TRUE(alternate->isListed());
        EXPECT_FALSE(alternate->openTypeFeature().has_value());
    }
    EXPECT_NE(*type.selector(3), *type.selector(4));
}

TEST(AATFeature, DisplayNames)
{
    struct Case {
        std::int64_t type;
        std::int64_t selector;
        const char* name;
    };
    const Case cases[] = {
        {1, 2, "Common Ligatures"},
        {1, 3, "Common Ligatures"},
        {1, 14, "Abbrev Squared Ligatures"},
        {17, 7, "Alternates 7"},
        {17, 0, "No Alternates"},
        {35, 0, "No Stylistic Alternates"},
        {35, 41, "Stylistic Alt Twenty"},
        {3, 5, "Initial Caps And Small Caps"},
        {20, 2, "JIS1978 Characters"},
        {20, 13, "NLC Characters"},
        {29, 1, "CJK Symbol Alt One"},
        {32, 0, "NoCJK Italic Roman"},
        {31, 1, "CJK Vertical RomanH Baseline"},
        {32, 2, "CJK Italic Roman"},
        {28, 1, "Ruby Kana"},
        {28, 3, "Ruby Kana"},
        {18, 0, "Design Level1"},
        {39, 0, "Default"},
        {0, 1, "All Type Features"},
        {35, 1, "?"},
        {7, 0, "?"},
        {12, 0, "?"},
        {1, 22, "?"},
        {-1, 0, "?"},
        {103, 4, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AATFeature::displayName(c.type, c.selector), c.name) << c.type << " " << c.selector;
}

TEST(AATFeature, OpenTypeCounterpartOfEverySelector)
{
    // (type, selector) → tag for every selector that has a counterpart; all
    // other selectors have none.
    const std::map<Pair, std::string> counterparts = {
        {{1, 0}, "rlig"},  {{1, 2}, "liga"},   {{1, 4}, "dlig"},   {{1, 18}, "clig"},  {{1, 20}, "hlig"},
        {{2, 0}, "isol"},  {{2, 2}, "curs"},   {{4, 0}, "vert"},   {{6, 0}, "tnum"},   {{6, 1}, "pnum"},
        {{10, 1}, "sups"}, {{10, 2}, "subs"},  {{10, 3}, "ordn"},  {{10, 4}, "sinf"},  {{11, 1}, "afrc"},
        {{11, 2}, "frac"}, {{14, 4}, "zero"},  {{15, 10}, "mgrk"}, {{19, 4}, "titl"},  {{20, 0}, "trad"},
        {{20, 1}, "smpl"}, {{20, 2}, "jp78"},  {{20, 3}, "jp83"},  {{20, 4}, "jp90"},  {{20, 10}, "expt"},
        {{20, 11}, "jp04"}, {{20, 12}, "hojo"}, {{20, 13}, "nlck"}, {{20, 14}, "tnam"}, {{21, 0}, "onum"},
        {{21, 1}, "lnum"}, {{22, 0}, "pwid"},  {{22, 1}, "fwid"},  {{22, 2}, "hwid"},  {{22, 3}, "twid"},
        {{22, 4}, "qwid"}, {{22, 5}, "palt"},  {{22, 6}, "halt"},  {{23, 1}, "hngl"},  {{25, 0}, "fwid"},
        {{25, 1}, "pwid"}, {{26, 0}, "fwid"},  {{26, 1}, "pwid"},  {{26, 2}, "hwid"},  {{28, 2}, "ruby"},
        {{32, 2}, "ital"}, {{33, 0}, "case"},  {{33, 2}, "cpsp"},  {{34, 0}, "hkna"},  {{34, 2}, "vkna"},
        {{36, 0}, "calt"}, {{36, 2}, "swsh"},  {{36, 4}, "cswh"},  {{37, 1}, "smcp"},  {{37, 2}, "pcap"},
        {{38, 1}, "c2sc"}, {{38, 2}, "c2pc"},  {{103, 0}, "hwid"}, {{103, 1}, "pwid"}, {{103, 3}, "fwid"},
    };
    std::size_t found = 0;
    for (const auto& [type, enumeration] : AATFeature::typeRegistry()) {
        for (const AATSelector& selector : enumeration.allCases()) {
            Pair key{type, selector.rawValue()};
            auto feature = selector.openTypeFeature();
            auto expected = counterparts.find(key);
            if (expected == counterparts.end()) {
                EXPECT_FALSE(feature.has_value()) << enumeration.name() << "." << selector.name();
                continue;
            }
            ++found;
            ASSERT_TRUE(feature.has_value()) << enumeration.name() << "." << selector.name();
            EXPECT_EQ(feature->rawValue(), expected->second) << enumeration.name() << "." << selector.name();
        }
    }
    EXPECT_EQ(found, counterparts.size());
}

TEST(AATFeature, OpenTypeEquivalents)
{
    struct Case {
        std::int64_t type;
        std::int64_t selector;
        std::optional<std::string> rawValue;
        DisplayFeature::Kind kind = DisplayFeature::Kind::ot;
    };
    using K = DisplayFeature::Kind;
    const Case cases[] = {
        {35, 4, "ss02", K::otr},
        {35, 2, "ss01", K::otr},
        {35, 40, "ss20", K::otr},
        {35, 0, "ss00", K::otr},
        {35, 5, std::nullopt},
        {35, 41, std::nullopt},
        {35, 1, std::nullopt},
        {35, 42, std::nullopt},
        {35, -2, std::nullopt},
        {17, 3, "cv03", K::otr},
        {17, 120, "cv120", K::otr},
        {17, 0, std::nullopt},
        {1, 2, "liga"},
        {1, 3, std::nullopt},
        {1, 6, std::nullopt},
        {11, 0, std::nullopt},
        {11, 2, "frac"},
        {33, 0, "case"},
        {103, 2, std::nullopt},
        {103, 3, "fwid"},
        {7, 0, std::nullopt},
        {1, 99, std::nullopt},
    };
    for (const auto& c : cases) {
        auto equivalent = AATFeature::openTypeEquivalent(c.type, c.selector);
        if (!c.rawValue) {
            EXPECT_FALSE(equivalent.has_value()) << c.type << " " << c.selector << " gave " << equivalent->rawValue();
            continue;
        }
        ASSERT_TRUE(equivalent.has_value()) << c.type << " " << c.selector;
        EXPECT_EQ(equivalent->rawValue(), *c.rawValue) << c.type << " " << c.selector;
        EXPECT_EQ(equivalent->kind(), c.kind) << c.type << " " << c.selector;
    }
    auto set2 = AATFeature::openTypeEquivalent(35, 4);
    EXPECT_EQ(set2->rangedFeature(), OTFeature::Ranged::ss(2));
    auto liga = AATFeature::openTypeEquivalent(1, 2);
    EXPECT_EQ(liga->otFeature(), OTFeature(OTFeature::liga));
}

TEST(AATFeature, ListedSelectors)
{
    // The selectors that stand for no feature or a type's default, both of
    // AllTypographicFeatures and NoAlternates stay out of feature lists.
    const std::set<Pair> notListed = {
        {0, 0},  {0, 1},  {3, 0},  {10, 0}, {11, 0}, {16, 0}, {17, 0}, {19, 0},
        {23, 0}, {24, 0}, {29, 0}, {30, 0}, {35, 0}, {37, 0}, {38, 0},
    };
    std::set<Pair> found;
    for (const auto& [type, enumeration] : AATFeature::typeRegistry())
        for (const AATSelector& selector : enumeration.allCases())
            if (!selector.isListed())
                found.insert({type, selector.rawValue()});
    EXPECT_EQ(found, notListed);
}

TEST(AATFeature, SelectorLookupByNumbers)
{
    auto common = AATFeature::selector(1, 2);
    ASSERT_TRUE(common.has_value());
    EXPECT_EQ(common->name(), "CommonLigaturesOn");
    EXPECT_EQ(common->enumeration().name(), "Ligatures");
    EXPECT_FALSE(common->isExclusive());
    EXPECT_FALSE(common->customName().has_value());
    EXPECT_EQ(AATFeature::selector(1, 3)->name(), "CommonLigaturesOff");
    EXPECT_EQ(AATFeature::selector(39, 0)->name(), "Default");
    EXPECT_TRUE(AATFeature::selector(11, 1)->isExclusive());
    EXPECT_FALSE(AATFeature::selector(7, 0).has_value());
    EXPECT_FALSE(AATFeature::selector(1, 22).has_value());

    std::unordered_set<AATSelector> selectors{*AATFeature::selector(1, 2), *AATFeature::selector(1, 2),
                                              *AATFeature::selector(2, 2)};
    EXPECT_EQ(selectors.size(), 2u);
}

TEST(AATFeature, RawForm)
{
    struct Case {
        const char* text;
        std::optional<AATFeature> expected;
    };
    const Case cases[] = {
        {"1 2", AATFeature{1, 2}},
        {"1  2", AATFeature{1, 2}},
        {"  35 4 ", AATFeature{35, 4}},
        {"+1 -2", AATFeature{1, -2}},
        {"0 0", AATFeature{0, 0}},
        {"1 2 3", std::nullopt},
        {"1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"a 2", std::nullopt},
        {"1 2x", std::nullopt},
        {"1 0x2", std::nullopt},
        {"1\t2", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2.0", std::nullopt},
        {"99999999999999999999 1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AATFeature::fromRawValue(c.text), c.expected) << '"' << c.text << '"';

    EXPECT_EQ((AATFeature{1, 2}.rawValue()), "1 2");
    EXPECT_EQ((AATFeature{-3, 40}.rawValue()), "-3 40");
    EXPECT_EQ(AATFeature::fromRawValue(AATFeature{-3, 40}.rawValue()), (AATFeature{-3, 40}));
    EXPECT_NE((AATFeature{1, 2}), (AATFeature{2, 1}));
}
