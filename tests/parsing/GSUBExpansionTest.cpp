#include "parsing/GSUB.h"
#include "parsing/GSUBParser.h"

#include "GSUBTestSupport.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using namespace testing;
namespace g = testing::font;
using T = GSUB::LookupType;
using Expanded = GSUB::ExpandedSubstitution;
using ExpandedList = std::vector<Expanded>;

// ---- one substitution -------------------------------------------------------------

struct ExpansionCase {
    const char* name;
    Substitution substitution;
    ExpandedList expected;
};

void PrintTo(const ExpansionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Lookup 1 turns 2 into 6, lookup 2 turns 2 into 8.
const GSUB nested {{singleLookup({{0, 0}}), singleLookup({{2, 6}}), singleLookup({{2, 8}})}, {}};

class GSUBExpandSubstitution : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(GSUBExpandSubstitution, IntoConcreteSequences)
{
    const Substitution& s = GetParam().substitution;
    EXPECT_EQ(nested.expandedSubstitutions(s.input, s.output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(GSUB, GSUBExpandSubstitution,
    ::testing::Values(
        ExpansionCase {"Single", {{5}, In::single(5), Out::single(9)}, {{{5}, {9}, {}, {}}}},
        ExpansionCase {"Alternates", {{7}, In::single(7), Out::any({10, 11, 12})},
            {{{7}, {10}, {}, {}}, {{7}, {11}, {}, {}}, {{7}, {12}, {}, {}}}},
        ExpansionCase {"Multiple", {{7}, In::single(7), Out::sequence({1, 2})}, {{{7}, {1, 2}, {}, {}}}},
        ExpansionCase {"SingleThroughLookups", {{2}, In::single(2), Out::lookups({{0, 1}})}, {{{2}, {6}, {}, {}}}},
        ExpansionCase {"Ligature", {{1}, In::sequence({}, {1, 2}, {}), Out::single(7)}, {{{1, 2}, {7}, {}, {}}}},
        ExpansionCase {"SequenceWithAlternates", {{1}, In::sequence({3}, {1}, {}), Out::any({4, 5})},
            {{{1}, {4}, {set({3})}, {}}, {{1}, {5}, {set({3})}, {}}}},
        ExpansionCase {"ChainedGlyphRule", {{1}, In::sequence({3}, {1, 2}, {4}), Out::lookups({{1, 1}})},
            {{{1, 2}, {1, 6}, {set({3})}, {set({4})}}}},
        ExpansionCase {"GroupsIntoCombinations",
            {{1, 2}, In::groupSequence({anyGlyph}, {set({1, 2}), set({2, 4})}, {set({9})}), Out::lookups({{1, 1}, {0, 2}})},
            {{{1, 2}, {1, 6}, {anyGlyph}, {set({9})}}, {{1, 4}, {1, 4}, {anyGlyph}, {set({9})}},
                {{2, 2}, {8, 6}, {anyGlyph}, {set({9})}}, {{2, 4}, {8, 4}, {anyGlyph}, {set({9})}}}},
        ExpansionCase {"GroupsWithASequence", {{1}, In::groupSequence({}, {set({1, 3})}, {}), Out::sequence({5, 5})},
            {{{1}, {5, 5}, {}, {}}, {{3}, {5, 5}, {}, {}}}},
        ExpansionCase {"AnAbsentInputGroupLeavesNothing",
            {{1}, In::groupSequence({}, {set({1}), anyGlyph}, {}), Out::lookups({{0, 1}})}, {}},
        ExpansionCase {"AnEmptyInputGroupLeavesNothing", {{1}, In::groupSequence({}, {set({1}), set({})}, {}), Out::single(3)},
            {}},
        ExpansionCase {"ReverseChainingPairsGlyphsWithSubstitutes",
            {{5}, In::groupSequence({set({1})}, {set({5, 6})}, {set({2})}), Out::any({50, 60})},
            {{{5}, {50}, {set({1})}, {set({2})}}, {{6}, {60}, {set({1})}, {set({2})}}}},
        ExpansionCase {"ReverseChainingWithFewerSubstitutes",
            {{5}, In::groupSequence({}, {set({5, 6})}, {}), Out::any({50})}, {{{5}, {50}, {}, {}}}},
        ExpansionCase {"ReverseChainingWithAnAbsentInput", {{5}, In::groupSequence({}, {anyGlyph}, {}), Out::any({50})}, {}},
        ExpansionCase {"NoRecordsLeaveNothing", {{1}, In::single(1), Out::lookups({})}, {}},
        ExpansionCase {"NoRecordsLeaveNothingForGroups", {{1}, In::groupSequence({}, {set({1})}, {}), Out::lookups({})}, {}},
        ExpansionCase {"NoAlternatesLeaveNothing", {{1}, In::single(1), Out::any({})}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GSUB, AtMost20CombinationsPerSubstitution)
{
    const Substitution rule {{1, 2, 3}, In::groupSequence({}, {set({1, 2, 3}), set({4, 5, 6, 7, 8, 9, 10})}, {set({11, 12})}),
        Out::lookups({{0, 0}})};
    const ExpandedList expanded = nested.expandedSubstitutions(rule.input, rule.output);
    ASSERT_EQ(expanded.size(), 20u);
    EXPECT_EQ(expanded[0].input, (Glyphs {1, 4}));
    EXPECT_EQ(expanded[7].input, (Glyphs {2, 4}));
    EXPECT_EQ(expanded[19].input, (Glyphs {3, 9}));
    for (const Expanded& one : expanded) {
        EXPECT_NE(one.input, (Glyphs {3, 10}));
        EXPECT_EQ(one.lookahead, (GlyphSets {set({11, 12})}));
    }
}

// ---- lookups of a feature ---------------------------------------------------------

TEST(GSUB, ExpandsTheLigaturesOfAFontFromTheSystem)
{
    // DejaVu Sans: 40 lookups; lookup 18 of liga holds the Latin ligatures
    // (glyphs f 73, i 76, l 79).
    const GSUB gsub = GSUBParser().parse(sfntFixtureTable("../system/DejaVuSans.ttf", "GSUB"));
    EXPECT_EQ(gsub.lookupList.size(), 40u);
    EXPECT_EQ(gsub.expandedSubstitutions({18}),
        (ExpandedList {{{73, 73, 79}, {5045}, {}, {}}, {{73, 73, 76}, {5044}, {}, {}}, {{73, 79}, {5043}, {}, {}},
            {{73, 76}, {5042}, {}, {}}, {{73, 73}, {5041}, {}, {}}}));
}

TEST(GSUB, ExpandsLookupsInTheOrderGivenAndSkipsUnknownOnes)
{
    const GSUB gsub {{singleLookup({{1, 2}}), lookupOf(T::alternate, {{{{3}, In::single(3), Out::any({4, 5})}},
                                                                    {{{6}, In::single(6), Out::any({7})}}})},
        {}};
    EXPECT_EQ(gsub.expandedSubstitutions({1, -1, 0, 99, 0}),
        (ExpandedList {{{3}, {4}, {}, {}}, {{3}, {5}, {}, {}}, {{6}, {7}, {}, {}}, {{1}, {2}, {}, {}}, {{1}, {2}, {}, {}}}));
    EXPECT_EQ(gsub.expandedSubstitutions({}), ExpandedList {});
}

TEST(GSUB, AFeatureNamingOneLookupTooOftenIsCutShort)
{
    LogCapture log;
    // 1,000 substitutions of 16 KB of output each, named 65,535 times: a
    // terabyte when expanded in full.
    std::vector<Substitution> substitutions;
    for (std::uint16_t glyph = 0; glyph < 1000; ++glyph)
        substitutions.push_back({{glyph}, In::single(glyph), Out::sequence(Glyphs(8192, 1))});
    const GSUB gsub {{lookupOf(T::multiple, {substitutions})}, {}};
    const ExpandedList expanded = gsub.expandedSubstitutions(std::vector<std::int64_t>(0xFFFF, 0));
    std::size_t bytes = 0;
    for (const Expanded& one : expanded)
        bytes += one.footprint();
    EXPECT_LE(bytes, GSUB::maximumExpansionBytes);
    EXPECT_GT(expanded.size(), 1000u);
    EXPECT_EQ(log.count("Expanded substitutions cut short"), 1u);
}


struct FeatureCase {
    const char* tag;
    ExpandedList expected;
    const char* file = "GlyphoraTestGSUB-Regular.ttf";
};

void PrintTo(const FeatureCase& c, std::ostream* out)
{
    *out << c.tag;
}

class GSUBFontFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(GSUBFontFeatures, ExpandIntoWhatTheyDo)
{
    const GSUB gsub = GSUBParser().parse(sfntFixtureTable(GetParam().file, "GSUB"));
    const std::vector<OpenType::Feature>& features = gsub.scripts.at(0).defaultLangSys->features;
    const auto feature = std::find_if(features.begin(), features.end(),
        [](const OpenType::Feature& candidate) { return candidate.tag == GetParam().tag; });
    ASSERT_NE(feature, features.end());
    EXPECT_EQ(gsub.expandedSubstitutions(feature->lookupIndices), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(GSUB, GSUBFontFeatures,
    ::testing::Values(
        FeatureCase {"smcp", {{{g::a}, {g::a_sc}, {}, {}}, {{g::b}, {g::b_sc}, {}, {}}}},
        FeatureCase {"ss01", {{{g::c}, {g::c_alt}, {}, {}}, {{g::e}, {g::e_alt}, {}, {}}}},
        FeatureCase {"ccmp", {{{g::d}, {g::c, g::e}, {}, {}}}},
        FeatureCase {"salt", {{{g::d}, {g::d_alt1}, {}, {}}, {{g::d}, {g::d_alt2}, {}, {}}}},
        FeatureCase {"liga", {{{g::f, g::f, g::i}, {g::f_f_i}, {}, {}}, {{g::f, g::i}, {g::f_i}, {}, {}}, {{g::s, g::t}, {g::s_t}, {}, {}}}},
        FeatureCase {"calt", {{{g::x, g::y}, {g::x_init, g::y}, {}, {}}, {{g::z, g::x}, {g::z, g::x_init}, {}, {}}}},
        FeatureCase {"clig", {{{g::a, g::c}, {g::a_sc, g::c}, {}, {}}, {{g::b, g::c}, {g::b_sc, g::c}, {}, {}}}},
        FeatureCase {"rlig", {{{g::x, g::y}, {g::x_y}, {}, {}}, {{g::z, g::y}, {g::z, g::y}, {}, {}}}},
        FeatureCase {"cv01", {{{g::t}, {g::t_swsh}, {set({g::s})}, {set({g::x})}}}},
        FeatureCase {"ss02", {{{g::x, g::y}, {g::x, g::y_fina}, {set({g::a})}, {set({g::z})}}}},
        FeatureCase {"rclt", {{{g::x}, {g::x_init}, {set({g::a, g::b}), set({g::c})}, {set({g::y, g::z})}}}},
        FeatureCase {"dlig", {{{g::c, g::t}, {g::c_t}, {}, {}}}},
        FeatureCase {"fina", {{{g::a}, {g::a_fina}, {set({g::s})}, {set({g::t})}}, {{g::b}, {g::b_fina}, {set({g::s})}, {set({g::t})}}}},
        FeatureCase {"hlig", {{{g::z, g::x}, {g::z, g::x_init}, {}, {}}}},
        FeatureCase {"hlig", {{{g::z, g::x}, {g::z, g::x}, {}, {}}}, "bad-gsub-context-calls-itself.ttf"},
        FeatureCase {"hlig", {{{g::z, g::x}, {g::z, g::x}, {}, {}}}, "bad-gsub-record-lookup-index.ttf"},
        FeatureCase {"smcp", {}, "bad-gsub-feature-lookup-index.ttf"}),
    [](const auto& info) {
        std::string file = info.param.file;
        return std::string(info.param.tag) + (file.starts_with("bad-") ? "_" + std::to_string(info.index) : "");
    });

} // namespace
} // namespace glyphora
