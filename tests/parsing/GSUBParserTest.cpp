#include "parsing/GSUBParser.h"

#include "GSUBTestSupport.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace glyphora {
namespace {

using namespace testing;
using PE = Parser::ParserError;
using T = GSUB::LookupType;

GSUB parse(const Parser::Bytes& table)
{
    return GSUBParser().parse(table);
}

// ---- the table as a whole -------------------------------------------------------

struct HeaderFailure {
    const char* name;
    std::optional<Parser::Bytes> table;
    std::variant<OpenType::ParseError, PE> expected;
    std::int16_t majorVersion = 0, minorVersion = 0;
    std::uint16_t lookupType = 0;
};

void PrintTo(const HeaderFailure& c, std::ostream* out)
{
    *out << c.name;
}

Parser::Bytes withVersion(std::uint16_t major, std::uint16_t minor)
{
    Parser::Bytes table = gsubTable({});
    table[0] = std::uint8_t(major >> 8), table[1] = std::uint8_t(major);
    table[2] = std::uint8_t(minor >> 8), table[3] = std::uint8_t(minor);
    return table;
}

const Parser::Bytes anySingle = TableLayout().u16(1).offset(coverage1({5})).u16(1).bytes();

class GSUBHeaderFailures : public ::testing::TestWithParam<HeaderFailure> {};

TEST_P(GSUBHeaderFailures, AbandonTheWholeTable)
{
    const HeaderFailure& c = GetParam();
    try {
        GSUBParser().parse(c.table);
        ADD_FAILURE() << "read without an error";
    } catch (const OpenType::ParseFailure& failure) {
        ASSERT_TRUE(std::holds_alternative<OpenType::ParseError>(c.expected)) << failure.what();
        EXPECT_EQ(failure.code, std::get<OpenType::ParseError>(c.expected));
        EXPECT_EQ(failure.majorVersion, c.majorVersion);
        EXPECT_EQ(failure.minorVersion, c.minorVersion);
        EXPECT_EQ(failure.lookupType, c.lookupType);
    } catch (const Error<PE>& error) {
        ASSERT_TRUE(std::holds_alternative<PE>(c.expected)) << error.what();
        EXPECT_EQ(error.code, std::get<PE>(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(GSUBParser, GSUBHeaderFailures,
    ::testing::Values(
        HeaderFailure {"NoTable", std::nullopt, OpenType::ParseError::tableNotFound},
        HeaderFailure {"Version12", withVersion(1, 2), OpenType::ParseError::unsupportedTableVersion, 1, 2},
        HeaderFailure {"Version20", withVersion(2, 0), OpenType::ParseError::unsupportedTableVersion, 2, 0},
        HeaderFailure {"LookupType0", gsubWithSubtable(0, anySingle), OpenType::ParseError::unknownLookupType, 0, 0, 0},
        HeaderFailure {"LookupType9", gsubWithSubtable(9, anySingle), OpenType::ParseError::unknownLookupType, 0, 0, 9},
        HeaderFailure {"CutHeader", Parser::Bytes {0, 1, 0, 0, 0}, PE::outOfBounds},
        HeaderFailure {"CutSubtable", gsubWithSubtable(1, Parser::Bytes {0, 1, 0}), PE::outOfBounds},
        HeaderFailure {"CoveragePastTheEnd", gsubWithSubtable(1, TableLayout().u16(1).u16(0x7000).u16(1).bytes()),
            PE::outOfBounds},
        HeaderFailure {"FeatureTagNotUtf8", gsubTable({}, {{"\xff\xfe\x41\x41", {}}}), PE::couldNotReadString}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GSUBParser, ReadsFeaturesAndScripts)
{
    const GSUB gsub = parse(gsubTable({{1, {anySingle}}}, {{"liga", {0}}, {"kern", {}}, {"ss01", {0, 0}}}));
    const OpenType::Feature liga {"liga", {0}}, kern {"kern", {}}, ss01 {"ss01", {0, 0}};
    EXPECT_EQ(gsub.scripts,
        (std::vector<OpenType::Script> {{"DFLT", OpenType::Script::LangSys {"DFLT", std::nullopt, {liga, kern, ss01}}, {}}}));
    ASSERT_EQ(gsub.lookupList.size(), 1u);
    EXPECT_EQ(gsub.lookupList[0], lookupOf(T::single, {{{{5}, In::single(5), Out::single(6)}}}));
}

TEST(GSUBParser, Version11ReadsLikeVersion10)
{
    const std::vector<LookupBytes> lookups {{1, {anySingle}}};
    const std::vector<FeatureBytes> features {{"liga", {0}}};
    EXPECT_EQ(parse(gsubTable(lookups, features, 1)), parse(gsubTable(lookups, features, 0)));
}

TEST(GSUBParser, MarkFilteringSetIsReadOnlyWithItsFlag)
{
    Parser::Bytes table = gsubTable({{1, {anySingle}, 0x0008, 0}, {1, {anySingle}, 0x0018, 3}});
    const GSUB gsub = parse(table);
    ASSERT_EQ(gsub.lookupList.size(), 2u);
    EXPECT_EQ(gsub.lookupList[0].lookupFlag, 0x0008);
    EXPECT_EQ(gsub.lookupList[0].markFilteringSet, std::nullopt);
    EXPECT_EQ(gsub.lookupList[1].lookupFlag, 0x0018);
    EXPECT_EQ(gsub.lookupList[1].markFilteringSet, 3);
}

// ---- subtables ----------------------------------------------------------------

struct SubtableCase {
    const char* name;
    std::uint16_t lookupType;
    Parser::Bytes subtable;
    std::vector<Substitution> expected;
    const char* warning = nullptr; // a line the reader logs, when it should
};

void PrintTo(const SubtableCase& c, std::ostream* out)
{
    *out << c.name;
}

class GSUBSubtables : public ::testing::TestWithParam<SubtableCase> {};

TEST_P(GSUBSubtables, BecomeSubstitutions)
{
    const SubtableCase& c = GetParam();
    LogCapture log;
    const GSUB gsub = parse(gsubWithSubtable(c.lookupType, c.subtable));
    ASSERT_EQ(gsub.lookupList.size(), 1u);
    EXPECT_EQ(gsub.lookupList[0].lookupType, GSUB::lookupType(c.lookupType));
    ASSERT_EQ(gsub.lookupList[0].subGroups.size(), 1u);
    EXPECT_EQ(gsub.lookupList[0].subGroups[0], c.expected);
    if (c.warning)
        EXPECT_EQ(log.count(c.warning), 1u) << c.warning;
    else
        EXPECT_EQ(log.count("warning"), 0u);
}

Parser::Bytes ligatureSet(const std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>>& ligatures)
{
    TableLayout set;
    set.u16(std::uint16_t(ligatures.size()));
    for (const auto& [glyph, components] : ligatures)
        set.offset(TableLayout().u16(glyph).u16(std::uint16_t(components.size() + 1)).u16s(components).bytes());
    return set.bytes();
}

Parser::Bytes glyphRuleSet(std::vector<std::uint16_t> following, const Records& records)
{
    return TableLayout().u16(1)
        .offset(TableLayout().u16(std::uint16_t(following.size() + 1)).u16(std::uint16_t(records.size()))
                    .u16s(following).u16s(recordValues(records)).bytes())
        .bytes();
}

const Records someRecords {{1, 4}};
const Records otherRecords {{0, 2}, {1, 3}};

const Parser::Bytes classes40and41 = classDef2({{40, 41, 1}});

INSTANTIATE_TEST_SUITE_P(GSUBParser, GSUBSubtables,
    ::testing::Values(
        // Single substitution.
        SubtableCase {"SingleDeltaWrapsBackwards", 1, TableLayout().u16(1).offset(coverage1({5})).u16(0xFFFF).bytes(),
            {{{5}, In::single(5), Out::single(4)}}},
        SubtableCase {"SingleDeltaWrapsForwards", 1, TableLayout().u16(1).offset(coverage1({65535})).u16(2).bytes(),
            {{{65535}, In::single(65535), Out::single(1)}}},
        SubtableCase {"SingleFormat2ReadsOneSubstitutePerCoveredGlyph", 1,
            TableLayout().u16(2).offset(coverage2({{7, 9}})).u16(1).u16s({70, 80, 90}).bytes(),
            {{{7}, In::single(7), Out::single(70)}, {{8}, In::single(8), Out::single(80)},
                {{9}, In::single(9), Out::single(90)}}},
        SubtableCase {"SingleFormat3", 1, TableLayout().u16(3).offset(coverage1({5})).u16(1).bytes(), {},
            "Unsupported substformat single, 3"},
        SubtableCase {"CoverageFormat3", 1, TableLayout().u16(1).offset(Parser::Bytes {0, 3, 0, 0}).u16(1).bytes(), {},
            "Unsupported coverage table, 3"},
        // Multiple and alternate substitution.
        SubtableCase {"MultipleWithAnEmptySequence", 2,
            TableLayout().u16(1).offset(coverage1({5, 7})).u16(2)
                .offset(TableLayout().u16(2).u16s({10, 11}).bytes()).offset(TableLayout().u16(0).bytes()).bytes(),
            {{{5}, In::single(5), Out::sequence({10, 11})}, {{7}, In::single(7), Out::sequence({})}}},
        SubtableCase {"MultipleWithFewerSequencesThanGlyphs", 2,
            TableLayout().u16(1).offset(coverage1({5, 7})).u16(1).offset(TableLayout().u16(1).u16(10).bytes()).bytes(),
            {{{5}, In::single(5), Out::sequence({10})}}},
        SubtableCase {"MultipleSequencesBeyondTheGlyphsAreNotRead", 2,
            TableLayout().u16(1).offset(coverage1({5})).u16(2).offset(TableLayout().u16(1).u16(10).bytes())
                .u16(0xFFF0).bytes(),
            {{{5}, In::single(5), Out::sequence({10})}}},
        SubtableCase {"Alternate", 3,
            TableLayout().u16(1).offset(coverage1({7})).u16(1).offset(TableLayout().u16(2).u16s({10, 11}).bytes()).bytes(),
            {{{7}, In::single(7), Out::any({10, 11})}}},
        SubtableCase {"MultipleFormat2", 2, TableLayout().u16(2).offset(coverage1({7})).u16(0).bytes(), {},
            "Unsupported substformat multi, 2"},
        SubtableCase {"AlternateFormat2", 3, TableLayout().u16(2).offset(coverage1({7})).u16(0).bytes(), {},
            "Unsupported substformat multi, 2"},
        // Ligature substitution.
        SubtableCase {"LigaturesInSetOrder", 4,
            TableLayout().u16(1).offset(coverage1({1, 3})).u16(2)
                .offset(ligatureSet({{50, {1, 2}}, {51, {2}}, {52, {}}})).offset(ligatureSet({{53, {4}}})).bytes(),
            {{{1}, In::sequence({}, {1, 1, 2}, {}), Out::single(50)}, {{1}, In::sequence({}, {1, 2}, {}), Out::single(51)},
                {{1}, In::sequence({}, {1}, {}), Out::single(52)}, {{3}, In::sequence({}, {3, 4}, {}), Out::single(53)}}},
        SubtableCase {"LigatureSetsBeyondTheGlyphsAreNotRead", 4,
            TableLayout().u16(1).offset(coverage1({1})).u16(2).offset(ligatureSet({{51, {2}}})).u16(0xFFF0).bytes(),
            {{{1}, In::sequence({}, {1, 2}, {}), Out::single(51)}}},
        SubtableCase {"LigatureWithAnEmptyCoverage", 4,
            TableLayout().u16(1).offset(coverage1({})).u16(1).offset(ligatureSet({{51, {2}}})).bytes(), {},
            "Unexpected empty coverage"},
        SubtableCase {"LigatureFormat2", 4, TableLayout().u16(2).offset(coverage1({1})).u16(0).bytes(), {},
            "Unsupported substformat ligature, 2"},
        // Extension substitution.
        SubtableCase {"ExtensionOfASingle", 7,
            TableLayout().u16(1).u16(1).offset(TableLayout().u16(1).offset(coverage1({5})).u16(3).bytes(), true).bytes(),
            {{{5}, In::single(5), Out::single(8)}}},
        SubtableCase {"ExtensionOfType9", 7, TableLayout().u16(1).u16(9).u32(8).u16s({1, 6, 1, 1, 1, 5}).bytes(), {},
            "Unknown GSUB lookup type for extension, 9"},
        SubtableCase {"ExtensionOfItself", 7, TableLayout().u16(1).u16(7).u32(0).bytes(), {},
            "Extension subtable wraps another extension"},
        SubtableCase {"ExtensionFormat2", 7, TableLayout().u16(2).u16(1).u32(8).bytes(), {},
            "Unsupported substformat extension, 2"},
        // Contextual substitution.
        SubtableCase {"ContextGlyphRules", 5,
            TableLayout().u16(1).offset(coverage1({20, 21})).u16(2)
                .offset(glyphRuleSet({30, 31}, someRecords)).offset(glyphRuleSet({}, otherRecords)).bytes(),
            {{{20}, In::sequence({}, {20, 30, 31}, {}), Out::lookups(someRecords)},
                {{21}, In::sequence({}, {21}, {}), Out::lookups(otherRecords)}}},
        SubtableCase {"ContextGlyphRuleSetAtOffsetZeroIsEmpty", 5,
            TableLayout().u16(1).offset(coverage1({20, 21})).u16(2).u16(0)
                .offset(glyphRuleSet({30}, someRecords)).bytes(),
            {{{21}, In::sequence({}, {21, 30}, {}), Out::lookups(someRecords)}}},
        SubtableCase {"ContextGlyphRuleSetsBeyondTheGlyphsAreNotRead", 5,
            TableLayout().u16(1).offset(coverage1({20})).u16(2).offset(glyphRuleSet({30}, someRecords)).u16(0xFFF0).bytes(),
            {{{20}, In::sequence({}, {20, 30}, {}), Out::lookups(someRecords)}}},
        SubtableCase {"ContextClassRules", 5,
            TableLayout().u16(2).u16(0).offset(classes40and41).u16(2).u16(0)
                .offset(glyphRuleSet({2}, someRecords)).bytes(),
            {{{40, 41}, In::groupSequence({}, {set({40, 41}), anyGlyph}, {}), Out::lookups(someRecords)}}},
        SubtableCase {"ContextClassSetWithoutGlyphs", 5,
            TableLayout().u16(2).u16(0).offset(classes40and41).u16(1).offset(glyphRuleSet({1}, someRecords)).bytes(), {},
            "Class def mismatch, 0, {1: [40, 41]}"},
        SubtableCase {"ContextCoverageRules", 5,
            TableLayout().u16(3).u16(2).u16(2).offset(coverage1({5, 6})).offset(coverage2({{7, 8}}))
                .u16s(recordValues(otherRecords)).bytes(),
            {{{5, 6}, In::groupSequence({}, {set({5, 6}), set({7, 8})}, {}), Out::lookups(otherRecords)}}},
        SubtableCase {"ContextCoverageRuleWithoutGlyphs", 5, TableLayout().u16(3).u16(0).u16(0).bytes(),
            {{{}, In::groupSequence({}, {}, {}), Out::lookups({})}}},
        SubtableCase {"ContextFormat4", 5, TableLayout().u16(4).u16(0).bytes(), {},
            "Unsupported substformat contextual, 4"},
        // Chained contextual substitution.
        SubtableCase {"ChainedGlyphRules", 6,
            TableLayout().u16(1).offset(coverage1({20})).u16(1)
                .offset(TableLayout().u16(1)
                            .offset(TableLayout().u16(2).u16s({3, 4}).u16(2).u16(30).u16(1).u16(5).u16(1)
                                        .u16s(recordValues(someRecords)).bytes())
                            .bytes())
                .bytes(),
            {{{20}, In::sequence({3, 4}, {20, 30}, {5}), Out::lookups(someRecords)}}},
        SubtableCase {"ChainedClassRulesWithoutContextClasses", 6,
            TableLayout().u16(2).u16(0).u16(0).offset(classes40and41).u16(0).u16(2).u16(0)
                .offset(TableLayout().u16(1)
                            .offset(TableLayout().u16(2).u16s({1, 2}).u16(1).u16(1).u16(3).u16(1)
                                        .u16s(recordValues(someRecords)).bytes())
                            .bytes())
                .bytes(),
            {{{40, 41}, In::groupSequence({anyGlyph, anyGlyph}, {set({40, 41})}, {anyGlyph}), Out::lookups(someRecords)}}},
        SubtableCase {"ChainedClassRulesThroughThreeClassDefinitions", 6,
            TableLayout().u16(2).u16(0).offset(classDef2({{3, 4, 1}})).offset(classes40and41)
                .offset(classDef2({{9, 9, 2}})).u16(2).u16(0)
                .offset(TableLayout().u16(1)
                            .offset(TableLayout().u16(2).u16s({1, 2}).u16(2).u16(1).u16(2).u16s({2, 1}).u16(0).bytes())
                            .bytes())
                .bytes(),
            {{{40, 41}, In::groupSequence({set({3, 4}), anyGlyph}, {set({40, 41}), set({40, 41})}, {set({9}), anyGlyph}),
                Out::lookups({})}}},
        SubtableCase {"ChainedCoverageRules", 6,
            TableLayout().u16(3).u16(2).offset(coverage1({1})).offset(coverage1({2})).u16(1).offset(coverage1({5, 6}))
                .u16(1).offset(coverage1({9})).u16(1).u16s(recordValues(someRecords)).bytes(),
            {{{5, 6}, In::groupSequence({set({1}), set({2})}, {set({5, 6})}, {set({9})}), Out::lookups(someRecords)}}},
        SubtableCase {"ChainedFormat4", 6, TableLayout().u16(4).u16(0).bytes(), {},
            "Unsupported substformat chaining contextual, 4"},
        // Reverse chaining contextual single substitution.
        SubtableCase {"ReverseChaining", 8,
            TableLayout().u16(1).offset(coverage1({5, 6})).u16(1).offset(coverage1({1})).u16(0).u16(2).u16s({50, 60}).bytes(),
            {{{5}, In::groupSequence({set({1})}, {set({5, 6})}, {}), Out::any({50, 60})}}},
        SubtableCase {"ReverseChainingWithAnEmptyCoverage", 8,
            TableLayout().u16(1).offset(coverage1({})).u16(0).u16(0).u16(0).bytes(),
            {{{0}, In::groupSequence({}, {set({})}, {}), Out::any({})}}},
        SubtableCase {"ReverseChainingFormat2", 8, TableLayout().u16(2).offset(coverage1({5})).bytes(), {},
            "Unsupported substformat reverse chaining, 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GSUBParser, AClassSetAtOffsetZeroIsSkippedSilently)
{
    LogCapture log;
    // Set 0 at offset zero, set 1 for class 1.
    const GSUB gsub = parse(gsubWithSubtable(5,
        TableLayout().u16(2).u16(0).offset(classes40and41).u16(2).u16(0).offset(glyphRuleSet({}, someRecords)).bytes()));
    EXPECT_EQ(gsub.lookupList[0].subGroups[0],
        (std::vector<Substitution> {{{40, 41}, In::groupSequence({}, {set({40, 41})}, {}), Out::lookups(someRecords)}}));
    EXPECT_EQ(log.count("Class def mismatch"), 0u);
}

// ---- fonts that would make more than any font holds ----------------------------

void expectRefused(const Parser::Bytes& table)
{
    try {
        parse(table);
        ADD_FAILURE() << "read without an error";
    } catch (const Error<PE>& error) {
        EXPECT_EQ(error.code, PE::outOfBounds);
    }
}

TEST(GSUBParser, SequencesSharingOneTableBeyondAnyFontAreRefused)
{
    // A multiple substitution over all 65,536 glyphs whose sequences overlap
    // its own offset list: offset 4 reads the sequence count as a glyph
    // count, followed by the 65,535 offsets as glyphs. The first five offsets
    // double as the coverage (format 2, one range over every glyph) that the
    // coverage offset 6 points at. About 8 GB of sequences from 128 KB.
    TableLayout subtable;
    subtable.u16(1).u16(6).u16(0xFFFF).u16s({2, 1, 0, 0xFFFF, 0});
    subtable.u16s(std::vector<std::uint16_t>(0xFFFF - 5, 4));
    expectRefused(gsubWithSubtable(2, subtable.bytes()));
}

TEST(GSUBParser, FeaturesSharingOneTableBeyondAnyFontAreRefused)
{
    // 65,535 feature records whose tables all start at the first tag: its
    // last two bytes "zz" read as 31,354 lookup indices. About 16 GB of
    // lookup indices from 390 KB.
    BigEndianWriter table;
    table.u16s({1, 0, 10, 14, 12}); // version, ScriptList, FeatureList, LookupList
    table.u16(0).u16(0);             // no scripts, no lookups
    table.u16(0xFFFF);
    for (int i = 0; i < 0xFFFF; ++i)
        table.tag("zzzz").u16(2);
    expectRefused(table.data);
}

// ---- fixture fonts --------------------------------------------------------------

GSUB fixtureGSUB(const char* file)
{
    return GSUBParser().parse(sfntFixtureTable(file, "GSUB"));
}


// What the fixture font's lookups read as, one per lookup type and format.
std::vector<GSUB::Lookup> fixtureLookups()
{
    using namespace font;
    return {
        lookupOf(T::single, {{{{a}, In::single(a), Out::single(a_sc)}, {{b}, In::single(b), Out::single(b_sc)}}}),
        lookupOf(T::single, {{{{c}, In::single(c), Out::single(c_alt)}, {{e}, In::single(e), Out::single(e_alt)}}}),
        lookupOf(T::multiple, {{{{d}, In::single(d), Out::sequence({c, e})}}}),
        lookupOf(T::alternate, {{{{d}, In::single(d), Out::any({d_alt1, d_alt2})}}}),
        lookupOf(T::ligature, {{{{f}, In::sequence({}, {f, f, i}, {}), Out::single(f_f_i)},
                                   {{f}, In::sequence({}, {f, i}, {}), Out::single(f_i)},
                                   {{s}, In::sequence({}, {s, t}, {}), Out::single(s_t)}}}),
        lookupOf(T::context, {{{{x}, In::sequence({}, {x, y}, {}), Out::lookups({{0, 13}})},
                                  {{z}, In::sequence({}, {z, x}, {}), Out::lookups({{1, 13}})}}}),
        lookupOf(T::context, {{{{a, b}, In::groupSequence({}, {set({a, b}), set({c})}, {}), Out::lookups({{0, 0}})}}}),
        lookupOf(T::context, {{{{x, z}, In::groupSequence({}, {set({x, z}), set({y})}, {}), Out::lookups({{0, 14}})}}}),
        lookupOf(T::chainingContext, {{{{t}, In::sequence({s}, {t}, {x}), Out::lookups({{0, 13}})}}}),
        lookupOf(T::chainingContext,
            {{{{x}, In::groupSequence({set({a})}, {set({x}), set({y})}, {set({z})}), Out::lookups({{1, 13}})}}}),
        lookupOf(T::chainingContext,
            {{{{x}, In::groupSequence({set({a, b}), set({c})}, {set({x})}, {set({y, z})}), Out::lookups({{0, 13}})}}}),
        lookupOf(T::extensionSubstitution, {{{{c}, In::sequence({}, {c, t}, {}), Out::single(c_t)}}}),
        lookupOf(T::reverseChainingContextSingle,
            {{{{a}, In::groupSequence({set({s})}, {set({a, b})}, {set({t})}), Out::any({a_fina, b_fina})}}}),
        lookupOf(T::single, {{{{t}, In::single(t), Out::single(t_swsh)}, {{x}, In::single(x), Out::single(x_init)},
                                 {{y}, In::single(y), Out::single(y_fina)}}}),
        lookupOf(T::ligature, {{{{x}, In::sequence({}, {x, y}, {}), Out::single(x_y)}}}),
        lookupOf(T::context, {{{{z}, In::groupSequence({}, {set({z}), set({x})}, {}), Out::lookups({{1, 16}})}}}),
        lookupOf(T::context, {{{{x}, In::groupSequence({}, {set({x})}, {}), Out::lookups({{0, 13}})}}}),
    };
}

std::vector<OpenType::Feature> fixtureFeatures()
{
    return {{"calt", {5}}, {"ccmp", {2}}, {"clig", {6}}, {"cv01", {8}}, {"dlig", {11}}, {"fina", {12}}, {"hlig", {15}},
        {"liga", {4}}, {"rclt", {10}}, {"rlig", {7}}, {"salt", {3}}, {"smcp", {0}}, {"ss01", {1}}, {"ss02", {9}}};
}

TEST(GSUBParser, ReadsEveryLookupTypeOfAFont)
{
    const GSUB gsub = fixtureGSUB("GlyphoraTestGSUB-Regular.ttf");
    const std::vector<GSUB::Lookup> expected = fixtureLookups();
    ASSERT_EQ(gsub.lookupList.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(gsub.lookupList[index], expected[index]) << "lookup " << index;
    EXPECT_EQ(gsub.scripts,
        (std::vector<OpenType::Script> {{"DFLT", OpenType::Script::LangSys {"DFLT", std::nullopt, fixtureFeatures()}, {}}}));
}

TEST(GSUBParser, ReadsTheSubstitutionsOfAnotherFont)
{
    // Glyphs: A 2, B 3, a 8, e 9, f 10, i 11, f_i 12, A.ss01 13, a.alt1 14,
    // a.alt2 15, i.TRK 16, acutecomb 17, eacute 18.
    const GSUB gsub = fixtureGSUB("GlyphoraTest-Regular.ttf");
    ASSERT_EQ(gsub.lookupList.size(), 7u);
    EXPECT_EQ(gsub.lookupList[0], lookupOf(T::ligature, {{{{10}, In::sequence({}, {10, 11}, {}), Out::single(12)}}}));
    EXPECT_EQ(gsub.lookupList[2], lookupOf(T::alternate, {{{{8}, In::single(8), Out::any({14, 15})}}}));
    EXPECT_EQ(gsub.lookupList[3], lookupOf(T::multiple, {{{{18}, In::single(18), Out::sequence({9, 17})}}}));
    const GSUB::Lookup& calt = gsub.lookupList[5];
    EXPECT_EQ(calt.lookupFlag, 0x0010);
    EXPECT_EQ(calt.markFilteringSet, 0);
    EXPECT_EQ(calt.subGroups,
        (std::vector<std::vector<Substitution>> {{{{2}, In::groupSequence({}, {set({2})}, {set({3})}), Out::lookups({{0, 6}})}}}));
}

// OpenType reads a zero offset as "absent": a table without one of its
// lists has none of it, and its other lists are read as ever. Several Noto
// fonts have a GSUB table without a lookup list.
TEST(GSUBParser, AListAtOffsetZeroIsAbsent)
{
    // Glyphs: a 2, b 3, a.sc 4, a_b 5.
    const std::vector<GSUB::Lookup> lookups {
        lookupOf(T::ligature, {{{{2}, In::sequence({}, {2, 3}, {}), Out::single(5)}}}), singleLookup({{2, 4}})};
    const auto scriptsNaming = [](const std::vector<OpenType::Feature>& features) {
        using LangSys = OpenType::Script::LangSys;
        return std::vector<OpenType::Script> {{"DFLT", LangSys {"DFLT", std::nullopt, features}, {}},
            {"latn", LangSys {"DFLT", std::nullopt, features}, {LangSys {"TRK ", std::nullopt, features}}}};
    };
    struct Case {
        const char* file;
        GSUB expected;
    };
    const std::vector<Case> cases = {
        {"GlyphoraTestNoLookups-Regular.ttf", {{}, scriptsNaming({{"liga", {}}, {"ss01", {}}})}},
        {"GlyphoraTestNoFeatures-Regular.ttf", {lookups, scriptsNaming({})}},
        {"GlyphoraTestNoScripts-Regular.ttf", {lookups, {}}},
    };
    for (const Case& c : cases) {
        const GSUB gsub = fixtureGSUB(c.file);
        EXPECT_EQ(gsub.lookupList, c.expected.lookupList) << c.file;
        EXPECT_EQ(gsub.scripts, c.expected.scripts) << c.file;
    }
}

// A script without a default language system, an absent rule set and class
// definitions at offset 0 in a version 1.1 table without feature variations.
TEST(GSUBParser, StructuresAtOffsetZeroAreAbsent)
{
    // Glyphs: a 2, b 3, x 4, y 5, z 6, a.sc 7, b.sc 8.
    LogCapture log;
    const GSUB gsub = fixtureGSUB("GlyphoraTestNullOffsets-Regular.ttf");
    const Records toSingle {{0, 0}};
    EXPECT_EQ(gsub.lookupList, (std::vector<GSUB::Lookup> {
        singleLookup({{2, 7}, {3, 8}}),
        // No class definition: no glyph has a class, so no set can start.
        lookupOf(T::context, {{}}),
        // No backtrack or lookahead classes: any glyph there.
        lookupOf(T::chainingContext,
            {{{{4}, In::groupSequence({anyGlyph}, {set({4})}, {anyGlyph}), Out::lookups(toSingle)}}}),
        lookupOf(T::chainingContext, {{}}),
        lookupOf(T::context, {{{{5}, In::sequence({}, {5, 6}, {}), Out::lookups(toSingle)}}}),
    }));
    using LangSys = OpenType::Script::LangSys;
    EXPECT_EQ(gsub.scripts, (std::vector<OpenType::Script> {
        {"latn", std::nullopt, {LangSys {"TRK ", std::nullopt, {{"calt", {1, 2, 3, 4}}}}}}}));
    // Once for each subtable whose sets have no class to start from.
    EXPECT_EQ(log.count("Class def mismatch"), 2u);
}

TEST(GSUBParser, AFontsUnknownLookupTypeFailsTheTable)
{
    try {
        fixtureGSUB("bad-gsub-lookup-type-9.ttf");
        ADD_FAILURE() << "read without an error";
    } catch (const OpenType::ParseFailure& failure) {
        EXPECT_EQ(failure.code, OpenType::ParseError::unknownLookupType);
        EXPECT_EQ(failure.lookupType, 9);
    }
}

TEST(GSUBParser, AnExtensionPointingAtItselfEmptiesOnlyItsSubtable)
{
    LogCapture log;
    const GSUB gsub = fixtureGSUB("bad-gsub-extension-loop.ttf");
    std::vector<GSUB::Lookup> expected = fixtureLookups();
    expected[11].subGroups = {{}};
    EXPECT_EQ(gsub.lookupList, expected);
    EXPECT_EQ(log.count("Extension subtable wraps another extension"), 1u);
}

struct DamagedFixture {
    const char* file;
    std::function<void(std::vector<GSUB::Lookup>&, std::vector<OpenType::Feature>&)> damage;
};

void PrintTo(const DamagedFixture& c, std::ostream* out)
{
    *out << c.file;
}

class GSUBDamagedFixtures : public ::testing::TestWithParam<DamagedFixture> {};

// Indices that lead nowhere or in a circle are read as they stand; the
// operations that follow them decide what they mean.
TEST_P(GSUBDamagedFixtures, ReadAsTheyStand)
{
    std::vector<GSUB::Lookup> lookups = fixtureLookups();
    std::vector<OpenType::Feature> features = fixtureFeatures();
    GetParam().damage(lookups, features);
    const GSUB gsub = fixtureGSUB(GetParam().file);
    EXPECT_EQ(gsub.lookupList, lookups);
    ASSERT_EQ(gsub.scripts.size(), 1u);
    EXPECT_EQ(gsub.scripts[0].defaultLangSys->features, features);
}

INSTANTIATE_TEST_SUITE_P(GSUBParser, GSUBDamagedFixtures,
    ::testing::Values(
        DamagedFixture {"bad-gsub-context-calls-itself.ttf",
            [](auto& lookups, auto&) { lookups[16].subGroups[0][0].output = Out::lookups({{0, 16}}); }},
        DamagedFixture {"bad-gsub-record-lookup-index.ttf",
            [](auto& lookups, auto&) { lookups[16].subGroups[0][0].output = Out::lookups({{0, 0x7FFF}}); }},
        DamagedFixture {"bad-gsub-feature-lookup-index.ttf",
            [](auto&, auto& features) { features[11].lookupIndices = {0x7FFF}; }}));

} // namespace
} // namespace glyphora
