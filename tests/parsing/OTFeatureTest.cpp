#include "parsing/OTFeature.h"

#include "TranslationMarkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <unordered_set>

using namespace glyphora;
using glyphora::testing::TranslationMarkers;

namespace glyphora {
void PrintTo(OTFeature feature, std::ostream* out) { *out << feature.rawValue(); }
void PrintTo(const OTFeature::Ranged& ranged, std::ostream* out) { *out << ranged.rawValue(); }
} // namespace glyphora

namespace {

std::vector<std::string> tagsOf(const std::vector<OTFeature>& features)
{
    std::vector<std::string> tags;
    for (OTFeature feature : features)
        tags.emplace_back(feature.rawValue());
    return tags;
}

} // namespace

TEST(OTFeature, EveryTagRoundTripsToItsPosition)
{
    auto all = OTFeature::allCases();
    ASSERT_EQ(all.size(), OTFeature::caseCount);
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < all.size(); ++i) {
        OTFeature feature = all[i];
        std::string_view tag = feature.rawValue();
        EXPECT_EQ(feature.position(), i);
        EXPECT_EQ(tag.size(), 4u) << tag;
        EXPECT_TRUE(std::all_of(tag.begin(), tag.end(), [](char c) { return c > ' ' && c < 0x7F; })) << tag;
        auto parsed = OTFeature::fromRawValue(tag);
        ASSERT_TRUE(parsed.has_value()) << tag;
        EXPECT_EQ(*parsed, feature) << tag;
        EXPECT_TRUE(seen.insert(tag).second) << "repeated tag " << tag;
    }
}

TEST(OTFeature, FollowsTagOrderExceptVertBeforeVchw)
{
    auto all = OTFeature::allCases();
    for (std::size_t i = 1; i < all.size(); ++i) {
        std::string_view before = all[i - 1].rawValue();
        std::string_view after = all[i].rawValue();
        if (i == 115)
            EXPECT_GT(before, after) << "vert stands before vchw";
        else
            EXPECT_LT(before, after) << "at " << i;
    }
}

TEST(OTFeature, NamedCasesCarryTheirTags)
{
    struct Case {
        OTFeature feature;
        std::size_t position;
        const char* tag;
    };
    const Case cases[] = {
        {OTFeature::aalt, 0, "aalt"},   {OTFeature::c2pc, 10, "c2pc"}, {OTFeature::calt, 12, "calt"},
        {OTFeature::case_, 13, "case"}, {OTFeature::fin2, 29, "fin2"}, {OTFeature::fina, 31, "fina"},
        {OTFeature::init, 44, "init"},  {OTFeature::kern, 52, "kern"}, {OTFeature::liga, 54, "liga"},
        {OTFeature::size, 96, "size"},  {OTFeature::vert, 114, "vert"}, {OTFeature::vchw, 115, "vchw"},
        {OTFeature::vrt2, 121, "vrt2"}, {OTFeature::zero, 123, "zero"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.feature.position(), c.position) << c.tag;
        EXPECT_EQ(c.feature.rawValue(), c.tag);
    }
}

TEST(OTFeature, UnknownOrMisspeltTagsGiveNothing)
{
    const char* texts[] = {"", "kern ", " kern", "KERN", "Kern", "ker", "kerning", "ss01", "cv01", "xxxx", "case`"};
    for (const char* text : texts)
        EXPECT_FALSE(OTFeature::fromRawValue(text).has_value()) << '"' << text << '"';
}

TEST(OTFeature, UsageOfEveryFeature)
{
    const std::set<std::string> onByDefault = {"calt", "clig", "kern", "liga", "locl"};
    const std::set<std::string> automatic = {"mset", "size", "vert", "vkrn", "vrt2"};
    const std::set<std::string> required = {
        "abvf", "abvm", "abvs", "akhn", "blwf", "blwm", "blws", "ccmp", "cjct", "curs", "dist",
        "falt", "fin2", "fin3", "fina", "half", "haln", "init", "isol", "ljmo", "ltra", "ltrm",
        "mark", "med2", "medi", "mkmk", "nukt", "pref", "pres", "pstf", "psts", "rclt", "rkrf",
        "rlig", "rphf", "rtla", "rtlm", "rvrn", "tjmo", "vatu", "vjmo"};
    ASSERT_EQ(required.size(), 41u);

    std::size_t optionalCount = 0;
    for (OTFeature feature : OTFeature::allCases()) {
        std::string tag(feature.rawValue());
        OTFeature::Usage expected = OTFeature::Usage::optional;
        if (onByDefault.count(tag))
            expected = OTFeature::Usage::onByDefault;
        else if (automatic.count(tag))
            expected = OTFeature::Usage::automatic;
        else if (required.count(tag))
            expected = OTFeature::Usage::required;
        else
            ++optionalCount;
        EXPECT_EQ(feature.usage(), expected) << tag;
    }
    EXPECT_EQ(optionalCount, 73u);
}

TEST(OTFeature, ExclusiveGroupsInOrder)
{
    const std::vector<std::vector<std::string>> expected = {
        {"onum", "lnum"},
        {"pnum", "tnum"},
        {"subs", "sups", "sinf"},
        {"afrc", "frac"},
        {"smcp", "pcap"},
        {"c2sc", "c2pc"},
        {"trad", "smpl"},
        {"fwid", "hwid", "twid", "qwid", "halt", "pwid", "palt", "chws", "kern", "apkn"},
        {"valt", "vapk", "vhal", "vpal", "vchw", "vkrn"},
    };
    auto groups = OTFeature::exclusiveGroups();
    ASSERT_EQ(groups.size(), expected.size());
    std::unordered_set<OTFeature> members;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(tagsOf(groups[i]), expected[i]) << "group " << i + 1;
        for (OTFeature feature : groups[i])
            EXPECT_TRUE(members.insert(feature).second) << feature.rawValue() << " is in two groups";
    }
    EXPECT_FALSE(members.count(OTFeature::ordn));
    EXPECT_EQ(OTFeature(OTFeature::kern).usage(), OTFeature::Usage::onByDefault);
    EXPECT_EQ(OTFeature(OTFeature::vkrn).usage(), OTFeature::Usage::automatic);
}

TEST(OTFeature, EnglishNames)
{
    struct Case {
        OTFeature feature;
        const char* name;
    };
    const Case cases[] = {
        {OTFeature::aalt, "Access All Alternates"},
        {OTFeature::case_, "Case-Sensitive Forms"},
        {OTFeature::ccmp, "Glyph Composition / Decomposition"},
        {OTFeature::dnom, "Denominator, part of fractions"},
        {OTFeature::fin2, "Terminal Forms #2"},
        {OTFeature::hojo, "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)"},
        {OTFeature::init, "Initial Forms"},
        {OTFeature::ltra, "Left-to-right alternates"},
        {OTFeature::size, "Optical size"},
        {OTFeature::tnum, "Tabular Figures (Monospaced)"},
        {OTFeature::vert, "Vertical Writing"},
        {OTFeature::vchw, "Vertical Contextual Half-width Spacing"},
        {OTFeature::zero, "Slashed Zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.feature.localizedName(), c.name) << c.feature.rawValue();
}

TEST(OTFeature, EveryNameIsLookedUpUnderItsKey)
{
    std::vector<std::pair<std::string, std::string>> keys;
    for (OTFeature feature : OTFeature::allCases()) {
        std::string tag(feature.rawValue());
        std::string key = tag == "case" || tag == "init" ? "opentype.`" + tag + "`" : "opentype." + tag;
        std::string english = feature.localizedName();
        EXPECT_FALSE(english.empty()) << tag;
        keys.emplace_back(key, english);
    }
    TranslationMarkers markers(keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(OTFeature::allCases()[i].localizedName(), TranslationMarkers::marker(keys[i].first));
}

TEST(OTFeature, EqualValuesHashAlike)
{
    std::unordered_set<OTFeature> all(OTFeature::allCases().begin(), OTFeature::allCases().end());
    EXPECT_EQ(all.size(), OTFeature::caseCount);
    EXPECT_TRUE(all.count(*OTFeature::fromRawValue("smcp")));
    EXPECT_EQ(std::hash<OTFeature>{}(OTFeature::liga), std::hash<std::string_view>{}("liga"));
}

TEST(OTFeatureRanged, ParsesNumberedTagsWithinTheirRanges)
{
    using R = OTFeature::Ranged;
    struct Case {
        const char* text;
        std::optional<R> expected;
    };
    const Case cases[] = {
        {"ss01", R::ss(1)},
        {"ss20", R::ss(20)},
        {"ss21", std::nullopt},
        {"ss00", std::nullopt},
        {"ss0", std::nullopt},
        {"ss1", R::ss(1)},
        {"ss001", R::ss(1)},
        {"ss+5", R::ss(5)},
        {"ss-1", std::nullopt},
        {"cv01", R::cv(1)},
        {"cv99", R::cv(99)},
        {"cv100", std::nullopt},
        {"cv5", R::cv(5)},
        {"CV01", std::nullopt},
        {"Ss01", std::nullopt},
        {"ss", std::nullopt},
        {"cv", std::nullopt},
        {"cv+", std::nullopt},
        {"cvss01", std::nullopt},
        {"ss 1", std::nullopt},
        {"ss1 ", std::nullopt},
        {"cv1a", std::nullopt},
        {"cv0x1", std::nullopt},
        {"xx01", std::nullopt},
        {"", std::nullopt},
        {"cv99999999999999999999999", std::nullopt},
        {"ss99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::fromRawValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(OTFeatureRanged, TagsHaveAtLeastTwoDigits)
{
    using R = OTFeature::Ranged;
    struct Case {
        R ranged;
        const char* tag;
    };
    const Case cases[] = {
        {R::ss(1), "ss01"}, {R::ss(5), "ss05"},   {R::ss(20), "ss20"}, {R::cv(7), "cv07"},
        {R::cv(99), "cv99"}, {R::cv(150), "cv150"}, {R::ss(0), "ss00"}, {R::ss(-1), "ss-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ranged.rawValue(), c.tag);
}

TEST(OTFeatureRanged, AllCasesAreCharacterVariantsThenStylisticSets)
{
    using R = OTFeature::Ranged;
    const auto& all = R::allCases();
    ASSERT_EQ(all.size(), 119u);
    EXPECT_EQ(all.front(), R::cv(1));
    EXPECT_EQ(all[98], R::cv(99));
    EXPECT_EQ(all[99], R::ss(1));
    EXPECT_EQ(all.back(), R::ss(20));
    std::unordered_set<R> seen;
    for (const R& ranged : all) {
        EXPECT_EQ(R::fromRawValue(ranged.rawValue()), ranged) << ranged.rawValue();
        EXPECT_TRUE(seen.insert(ranged).second) << ranged.rawValue();
    }
    EXPECT_EQ(&R::allCases(), &all);
}

TEST(OTFeatureRanged, NamesUseOneFormatPerKind)
{
    using R = OTFeature::Ranged;
    EXPECT_EQ(R::cv(12).localizedName(), "Character Variant 12");
    EXPECT_EQ(R::ss(3).localizedName(), "Stylistic Set 03");
    EXPECT_EQ(R::ss(20).localizedName(), "Stylistic Set 20");
    EXPECT_EQ(R::cv(150).localizedName(), "Character Variant 150");

    TranslationMarkers markers({{"opentype.ss01", "Stylistic Set %02d"}, {"opentype.cv01", "Character Variant %02d"}});
    installTranslations({{"opentype.ss01", "Satz %02d"}, {"opentype.cv01", "Variante %02d"}});
    EXPECT_EQ(R::cv(12).localizedName(), "Variante 12");
    EXPECT_EQ(R::cv(4).localizedName(), "Variante 04");
    EXPECT_EQ(R::ss(7).localizedName(), "Satz 07");
}
