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

GSUB::Lookup contextLookup(std::vector<Substitution> substitutions)
{
    return lookupOf(T::context, {std::move(substitutions)});
}

// ---- one lookup at one position ---------------------------------------------------

struct ApplyCase {
    const char* name;
    std::vector<GSUB::Lookup> lookups; // lookup 0 is applied
    Glyphs glyphs;
    std::size_t position;
    std::size_t end;
    Glyphs expected;
};

void PrintTo(const ApplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class GSUBApplyLookup : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(GSUBApplyLookup, SubstitutesAtMostOnce)
{
    const ApplyCase& c = GetParam();
    const GSUB gsub {c.lookups, {}};
    Glyphs glyphs = c.glyphs;
    gsub.apply(gsub.lookupList[0], glyphs, c.position, c.end);
    EXPECT_EQ(glyphs, c.expected);
}

const GSUB::Lookup ligature112 = lookupOf(T::ligature, {{{{1}, In::sequence({}, {1, 1, 2}, {}), Out::single(7)}}});
const GSUB::Lookup afterFour = lookupOf(T::chainingContext, {{{{1}, In::sequence({4}, {1}, {}), Out::single(9)}}});
const GSUB::Lookup beforeFive = lookupOf(T::chainingContext, {{{{1}, In::sequence({}, {1}, {5}), Out::single(9)}}});
const GSUB::Lookup grouped =
    lookupOf(T::chainingContext, {{{{1, 2}, In::groupSequence({anyGlyph}, {set({1, 2})}, {set({5})}), Out::single(9)}}});

GSUB::Lookup outputLookup(Out output)
{
    return lookupOf(T::multiple, {{{{5}, In::single(5), std::move(output)}}});
}

// A rule matched on [2, 5) with records (1, lookup 1) then (0, lookup 2).
// Lookup 2's first ligature needs glyph 13 after the input, which stands at
// position 5: beyond the rule's end, so only its second ligature applies.
const std::vector<GSUB::Lookup> contextRule {
    contextLookup({{{10}, In::sequence({}, {10, 11, 12}, {}), Out::lookups({{1, 1}, {0, 2}})}}),
    singleLookup({{11, 21}}),
    lookupOf(T::ligature, {{{{10}, In::sequence({}, {10, 21, 12}, {13}), Out::single(99)},
                              {{10}, In::sequence({}, {10, 21, 12}, {}), Out::single(30)}}}),
};

INSTANTIATE_TEST_SUITE_P(GSUB, GSUBApplyLookup,
    ::testing::Values(
        ApplyCase {"SingleAtItsGlyph", {singleLookup({{5, 9}})}, {5, 6}, 0, 2, {9, 6}},
        ApplyCase {"SingleAtAnotherGlyph", {singleLookup({{5, 9}})}, {5, 6}, 1, 2, {5, 6}},
        ApplyCase {"LigatureWithinTheEnd", {ligature112}, {1, 1, 2, 3}, 0, 4, {7, 3}},
        ApplyCase {"LigaturePastTheEnd", {ligature112}, {1, 1, 2, 3}, 0, 2, {1, 1, 2, 3}},
        ApplyCase {"BacktrackAtTheStart", {afterFour}, {1}, 0, 1, {1}},
        ApplyCase {"BacktrackBeforeThePosition", {afterFour}, {4, 1}, 1, 2, {4, 9}},
        ApplyCase {"BacktrackOfAnotherGlyph", {afterFour}, {3, 1}, 1, 2, {3, 1}},
        ApplyCase {"LookaheadBeyondTheEnd", {beforeFive}, {1, 5}, 0, 1, {1, 5}},
        ApplyCase {"LookaheadWithinTheEnd", {beforeFive}, {1, 5}, 0, 2, {9, 5}},
        ApplyCase {"GroupsWithAnyGlyphBefore", {grouped}, {0, 2, 5}, 1, 3, {0, 9, 5}},
        ApplyCase {"AnyGlyphStillNeedsAPosition", {grouped}, {2, 5}, 0, 2, {2, 5}},
        ApplyCase {"GroupsOfOtherGlyphs", {grouped}, {0, 2, 6}, 1, 3, {0, 2, 6}},
        ApplyCase {"EmptySequenceDeletes", {outputLookup(Out::sequence({}))}, {5, 6}, 0, 2, {6}},
        ApplyCase {"SequenceGrows", {outputLookup(Out::sequence({8, 9}))}, {5}, 0, 1, {8, 9}},
        ApplyCase {"AnyTakesTheFirst", {outputLookup(Out::any({3, 4}))}, {5}, 0, 1, {3}},
        ApplyCase {"EmptyAnyChangesNothing", {outputLookup(Out::any({}))}, {5}, 0, 1, {5}},
        ApplyCase {"CoverageGatesTheMatch", {lookupOf(T::ligature, {{{{7}, In::sequence({}, {5}, {}), Out::single(9)}}})},
            {5}, 0, 1, {5}},
        ApplyCase {"EarlierSubtableWins", {lookupOf(T::single, {{{{5}, In::single(5), Out::single(8)}},
                                                                 {{{5}, In::single(5), Out::single(9)}}})},
            {5}, 0, 1, {8}},
        ApplyCase {"FirstMatchInTheSubtable",
            {lookupOf(T::ligature, {{{{5}, In::sequence({}, {5, 6}, {}), Out::single(1)},
                                       {{5}, In::sequence({}, {5}, {}), Out::single(2)}}})},
            {5, 7}, 0, 2, {2, 7}},
        ApplyCase {"RuleRecordsCountFromTheMatch", contextRule, {0, 0, 10, 11, 12, 13}, 2, 6, {0, 0, 30, 13}},
        ApplyCase {"PositionPastTheList", {singleLookup({{5, 9}})}, {5}, 1, 1, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GSUB, APositionPastTheListIsLoggedForEverySubstitution)
{
    LogCapture log;
    const GSUB gsub {{lookupOf(T::single, {{{{5}, In::single(5), Out::single(9)}, {{6}, In::single(6), Out::single(9)}},
                         {{{7}, In::single(7), Out::single(9)}}})},
        {}};
    Glyphs glyphs {5, 6};
    gsub.apply(gsub.lookupList[0], glyphs, 2, 2);
    EXPECT_EQ(glyphs, (Glyphs {5, 6}));
    EXPECT_EQ(log.count("Substitution Lookup Record glyphSequenceIndex out of bounds, 2, [5, 6]"), 3u);
}

TEST(GSUB, ApplyOutputReplacesOnlyARangeWithinTheList)
{
    const GSUB gsub;
    Glyphs glyphs {1, 2, 3};
    gsub.applyOutput(Out::sequence({8, 9}), glyphs, 1, 3);
    EXPECT_EQ(glyphs, (Glyphs {1, 8, 9}));
    gsub.applyOutput(Out::single(7), glyphs, 2, 5);
    EXPECT_EQ(glyphs, (Glyphs {1, 8, 9}));
    gsub.applyOutput(Out::single(7), glyphs, 2, 1);
    EXPECT_EQ(glyphs, (Glyphs {1, 8, 9}));
}

// ---- a rule's records over a whole list -----------------------------------------

struct RecordsCase {
    const char* name;
    std::vector<GSUB::Lookup> lookups;
    Records records;
    Glyphs glyphs;
    Glyphs expected;
};

void PrintTo(const RecordsCase& c, std::ostream* out)
{
    *out << c.name;
}

class GSUBApplyRecords : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(GSUBApplyRecords, ApplyEachRecordInTurn)
{
    const RecordsCase& c = GetParam();
    const GSUB gsub {c.lookups, {}};
    EXPECT_EQ(gsub.apply(c.records, c.glyphs), c.expected);
}

// Lookup k applies lookup k + 1 to the glyph 1 it matches; the last one
// turns 1 into 2.
std::vector<GSUB::Lookup> nestedChain(std::size_t lookups)
{
    std::vector<GSUB::Lookup> chain;
    for (std::size_t k = 0; k + 1 < lookups; ++k)
        chain.push_back(contextLookup(
            {{{1}, In::groupSequence({}, {set({1})}, {}), Out::lookups({{0, std::uint16_t(k + 1)}})}}));
    chain.push_back(singleLookup({{1, 2}}));
    return chain;
}

INSTANTIATE_TEST_SUITE_P(GSUB, GSUBApplyRecords,
    ::testing::Values(
        RecordsCase {"NoRecords", {singleLookup({{1, 2}})}, {}, {1, 1}, {1, 1}},
        RecordsCase {"RecordsInOrder", {singleLookup({{1, 2}}), singleLookup({{2, 3}})}, {{1, 0}, {1, 1}, {0, 0}},
            {1, 1}, {2, 3}},
        // The ligature shortens the list to [7, 3]; the next record's input
        // would run past its end and does not match.
        RecordsCase {"AShortenedListEndsMatches",
            {lookupOf(T::ligature, {{{{1}, In::sequence({}, {1, 2}, {}), Out::single(7)}}}),
                lookupOf(T::ligature, {{{{3}, In::sequence({}, {3, 4}, {}), Out::single(8)}}})},
            {{0, 0}, {1, 1}}, {1, 2, 3}, {7, 3}},
        RecordsCase {"AnIndexPastTheListIsSkipped", {singleLookup({{1, 2}})}, {{0, 99}, {1, 0}}, {1, 1}, {1, 2}},
        RecordsCase {"SixteenNestedLookups", nestedChain(16), {{0, 0}}, {1}, {2}},
        RecordsCase {"SeventeenNestedLookups", nestedChain(17), {{0, 0}}, {1}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GSUB, ALookupIsNotEnteredAgainThroughItsOwnRules)
{
    LogCapture log;
    // Lookup 0 calls itself; lookup 1 calls lookup 2, which calls lookup 1
    // back and then turns 1 into 5.
    const GSUB gsub {{contextLookup({{{1}, In::groupSequence({}, {set({1})}, {}), Out::lookups({{0, 0}})}}),
                         contextLookup({{{1}, In::groupSequence({}, {set({1})}, {}), Out::lookups({{0, 2}})}}),
                         contextLookup({{{1}, In::groupSequence({}, {set({1})}, {}), Out::lookups({{0, 1}, {0, 3}})}}),
                         singleLookup({{1, 5}})},
        {}};
    EXPECT_EQ(gsub.apply({{0, 0}}, {1}), (Glyphs {1}));
    EXPECT_EQ(gsub.apply({{0, 1}}, {1}), (Glyphs {5}));
    Glyphs glyphs {1};
    gsub.apply(gsub.lookupList[0], glyphs, 0, 1);
    EXPECT_EQ(glyphs, (Glyphs {1}));
    EXPECT_GE(log.count("the lookup reaches itself"), 1u);
}

TEST(GSUB, ASpentBudgetStopsTheWork)
{
    LogCapture log;
    // 64 records per level, 12 levels deep: 64^12 applications unbounded.
    std::vector<GSUB::Lookup> lookups;
    for (std::uint16_t k = 0; k < 12; ++k)
        lookups.push_back(contextLookup(
            {{{1}, In::groupSequence({}, {set({1})}, {}), Out::lookups(Records(64, {0, std::uint16_t(k + 1)}))}}));
    lookups.push_back(singleLookup({{2, 1}}));
    const GSUB gsub {lookups, {}};
    GSUB::WorkBudget budget(1 << 16);
    EXPECT_EQ(gsub.apply({{0, 0}}, {1}, budget), (Glyphs {1}));
    EXPECT_TRUE(budget.exhausted());
    EXPECT_EQ(log.count("Substitution lookups stopped"), 1u);

    GSUB::WorkBudget none(0);
    Glyphs glyphs {2};
    gsub.apply(gsub.lookupList[12], glyphs, 0, 1, none);
    EXPECT_EQ(glyphs, (Glyphs {2}));
}

TEST(GSUB, AGlyphListStopsGrowingAtItsLimit)
{
    LogCapture log;
    const GSUB gsub {{lookupOf(T::multiple, {{{{1}, In::single(1), Out::sequence(Glyphs(1000, 1))}}})}, {}};
    const Glyphs result = gsub.apply(Records(20, {0, 0}), {1});
    // Each application adds 999 glyphs; the seventeenth would pass the limit.
    EXPECT_EQ(result.size(), 1u + 16 * 999);
    EXPECT_EQ(log.count("the glyph list would grow too long"), 1u);
}

// ---- the lookups of a font --------------------------------------------------------


struct FontCase {
    const char* name;
    const char* file;
    std::size_t lookup;
    Glyphs glyphs;
    std::size_t position;
    Glyphs expected;
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

class GSUBFontLookups : public ::testing::TestWithParam<FontCase> {};

TEST_P(GSUBFontLookups, ApplyToGlyphSequences)
{
    const FontCase& c = GetParam();
    const GSUB gsub = GSUBParser().parse(sfntFixtureTable(c.file, "GSUB"));
    Glyphs glyphs = c.glyphs;
    gsub.apply(gsub.lookupList.at(c.lookup), glyphs, c.position, glyphs.size());
    EXPECT_EQ(glyphs, c.expected);
}

constexpr const char* gsubFont = "GlyphoraTestGSUB-Regular.ttf";

INSTANTIATE_TEST_SUITE_P(GSUB, GSUBFontLookups,
    ::testing::Values(
        FontCase {"SmallCaps", gsubFont, 0, {g::b, g::a}, 1, {g::b, g::a_sc}},
        FontCase {"SingleFormat2", gsubFont, 1, {g::e}, 0, {g::e_alt}},
        FontCase {"Decomposition", gsubFont, 2, {g::a, g::d, g::a}, 1, {g::a, g::c, g::e, g::a}},
        FontCase {"FirstAlternate", gsubFont, 3, {g::d}, 0, {g::d_alt1}},
        FontCase {"LongestLigatureFirst", gsubFont, 4, {g::f, g::f, g::i}, 0, {g::f_f_i}},
        FontCase {"ShorterLigature", gsubFont, 4, {g::f, g::i, g::i}, 0, {g::f_i, g::i}},
        FontCase {"ContextGlyphRuleFirstSet", gsubFont, 5, {g::x, g::y}, 0, {g::x_init, g::y}},
        FontCase {"ContextGlyphRuleSecondSet", gsubFont, 5, {g::z, g::x}, 0, {g::z, g::x_init}},
        FontCase {"ContextClassRule", gsubFont, 6, {g::b, g::c}, 0, {g::b_sc, g::c}},
        FontCase {"ContextClassRuleOtherClass", gsubFont, 6, {g::a, g::b}, 0, {g::a, g::b}},
        FontCase {"ContextCoverageRuleWithALigature", gsubFont, 7, {g::z, g::x, g::y}, 1, {g::z, g::x_y}},
        FontCase {"ContextCoverageRuleWithoutTheLigature", gsubFont, 7, {g::z, g::y}, 0, {g::z, g::y}},
        FontCase {"ChainedGlyphRule", gsubFont, 8, {g::s, g::t, g::x}, 1, {g::s, g::t_swsh, g::x}},
        FontCase {"ChainedGlyphRuleOtherBacktrack", gsubFont, 8, {g::a, g::t, g::x}, 1, {g::a, g::t, g::x}},
        FontCase {"ChainedClassRule", gsubFont, 9, {g::a, g::x, g::y, g::z}, 1, {g::a, g::x, g::y_fina, g::z}},
        FontCase {"ChainedCoverageRule", gsubFont, 10, {g::c, g::a, g::x, g::y}, 2, {g::c, g::a, g::x_init, g::y}},
        FontCase {"ChainedCoverageRuleBacktrackNearestFirst", gsubFont, 10, {g::a, g::c, g::x, g::y}, 2, {g::a, g::c, g::x, g::y}},
        FontCase {"Extension", gsubFont, 11, {g::c, g::t}, 0, {g::c_t}},
        FontCase {"ReverseChainingFirstCoveredGlyph", gsubFont, 12, {g::s, g::a, g::t}, 1, {g::s, g::a_fina, g::t}},
        FontCase {"ReverseChainingOtherCoveredGlyph", gsubFont, 12, {g::s, g::b, g::t}, 1, {g::s, g::b, g::t}},
        FontCase {"TwoContextsDeep", gsubFont, 15, {g::z, g::x}, 0, {g::z, g::x_init}},
        FontCase {"AContextCallingItself", "bad-gsub-context-calls-itself.ttf", 15, {g::z, g::x}, 0, {g::z, g::x}},
        FontCase {"ARecordPastTheList", "bad-gsub-record-lookup-index.ttf", 15, {g::z, g::x}, 0, {g::z, g::x}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyphora
