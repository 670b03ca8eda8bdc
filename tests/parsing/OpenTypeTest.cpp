#include "parsing/OpenType.h"

#include "BigEndianWriter.h"
#include "LogLines.h"
#include "OpenTypePrinting.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <variant>

namespace glyphora {
namespace {

using PE = Parser::ParserError;
using Feature = OpenType::Feature;
using Script = OpenType::Script;
using LangSys = OpenType::Script::LangSys;
using Coverage = OpenType::Coverage;
using ClassDef = OpenType::ClassDef;
using testing::BigEndianWriter;
using testing::LangSysBytes;
using testing::ScriptBytes;

template <typename T>
using Outcome = std::variant<T, PE>;

template <typename T>
Outcome<T> outcomeOf(const std::function<T()>& call)
{
    try {
        return call();
    } catch (const Error<PE>& error) {
        return error.code;
    }
}

template <typename T>
void expectOutcome(const Outcome<T>& outcome, const Outcome<T>& expected)
{
    ASSERT_EQ(outcome.index(), expected.index()) << (outcome.index() == 1 ? "threw" : "did not throw");
    if (outcome.index() == 0)
        EXPECT_EQ(std::get<0>(outcome), std::get<0>(expected));
    else
        EXPECT_EQ(std::get<1>(outcome), std::get<1>(expected));
}

std::vector<std::uint16_t> glyphRange(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint16_t> glyphs;
    for (std::uint32_t glyph = first; glyph <= last; ++glyph)
        glyphs.push_back(static_cast<std::uint16_t>(glyph));
    return glyphs;
}

// ---- script lists -------------------------------------------------------------

const std::vector<Feature> features = {{"liga", {0, 1}}, {"kern", {}}, {"ss01", {2}}};
const Feature& liga = features[0];
const Feature& kern = features[1];
const Feature& ss01 = features[2];

// The script list stands this far into the table, so that offsets taken from
// the table's start instead of the list's would show.
constexpr std::int64_t listOffset = 10;

Parser::Bytes atListOffset(const Parser::Bytes& list)
{
    Parser::Bytes table(listOffset + list.size(), 0xEE);
    std::copy(list.begin(), list.end(), table.begin() + listOffset);
    return table;
}

struct ScriptListCase {
    const char* name;
    std::vector<ScriptBytes> scripts;
    std::vector<Script> expected;
};

class ScriptLists : public ::testing::TestWithParam<ScriptListCase> {};

TEST_P(ScriptLists, ResolveFeatureIndicesIntoCopies)
{
    const ScriptListCase& c = GetParam();
    Parser parser(atListOffset(testing::scriptListBytes(c.scripts)), listOffset);
    EXPECT_EQ(OpenType::readScriptList(parser, listOffset, features), c.expected);
    EXPECT_EQ(parser.location(), listOffset + 2 + 6 * std::int64_t(c.scripts.size()));
}

INSTANTIATE_TEST_SUITE_P(OpenType, ScriptLists,
    ::testing::Values(
        ScriptListCase {"noScripts", {}, {}},
        ScriptListCase {"noDefaultLangSys", {{"latn", std::nullopt, {}}}, {{"latn", std::nullopt, {}}}},
        ScriptListCase {"defaultLangSysOnly", {{"latn", LangSysBytes {0xFFFF, {1}}, {}}},
            {{"latn", LangSys {"DFLT", std::nullopt, {kern}}, {}}}},
        ScriptListCase {"requiredFirstFeature", {{"latn", LangSysBytes {0, {}}, {}}},
            {{"latn", LangSys {"DFLT", liga, {}}, {}}}},
        ScriptListCase {"requiredAtTheFeatureCount", {{"latn", LangSysBytes {3, {0}}, {}}},
            {{"latn", LangSys {"DFLT", std::nullopt, {liga}}, {}}}},
        ScriptListCase {"featuresInIndexOrderWithDuplicates", {{"latn", LangSysBytes {0xFFFF, {2, 0, 2}}, {}}},
            {{"latn", LangSys {"DFLT", std::nullopt, {ss01, liga, ss01}}, {}}}},
        // Indices past the feature list name nothing; the rest still count.
        ScriptListCase {"indicesPastTheListSkipped", {{"latn", LangSysBytes {0xFFFF, {1, 3, 0xFFFF, 0}}, {}}},
            {{"latn", LangSys {"DFLT", std::nullopt, {kern, liga}}, {}}}},
        ScriptListCase {"scriptsAndLanguagesInRecordOrder",
            {{"latn", LangSysBytes {0xFFFF, {0}}, {{"TRK ", {2, {0, 1}}}, {"AZE ", {0xFFFF, {}}}}},
                {"DFLT", std::nullopt, {{"dflt", {0xFFFF, {1}}}}}},
            {{"latn", LangSys {"DFLT", std::nullopt, {liga}},
                 {{"TRK ", ss01, {liga, kern}}, {"AZE ", std::nullopt, {}}}},
                {"DFLT", std::nullopt, {{"dflt", std::nullopt, {kern}}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenType, TheDefaultLangSysIsReadWhereItsOffsetPoints)
{
    // Script table: defaultLangSysOffset 4, langSysCount 0, then the LangSys.
    Parser::Bytes list = BigEndianWriter().u16(1).tag("grek").u16(8).u16s({4, 0}).u16s({0, 0xFFFF, 1, 2}).data;
    Parser parser(list);
    EXPECT_EQ(OpenType::readScriptList(parser, 0, features),
        (std::vector<Script> {{"grek", LangSys {"DFLT", std::nullopt, {ss01}}, {}}}));
}

TEST(OpenType, LangSysIsReadWithTheGivenTag)
{
    Parser parser(BigEndianWriter().u16s({0, 1, 2, 0, 2}).data);
    EXPECT_EQ(OpenType::readLangSys(parser, "NLD ", features), (LangSys {"NLD ", kern, {liga, ss01}}));
    EXPECT_EQ(parser.location(), 10);
}

struct BadScriptListCase {
    const char* name;
    std::function<Parser::Bytes()> list;
    PE expected;
};

class BadScriptLists : public ::testing::TestWithParam<BadScriptListCase> {};

TEST_P(BadScriptLists, FailAsAWhole)
{
    const BadScriptListCase& c = GetParam();
    Parser parser(c.list());
    expectOutcome(outcomeOf<std::vector<Script>>([&] { return OpenType::readScriptList(parser, 0, features); }),
        Outcome<std::vector<Script>>(c.expected));
}

Parser::Bytes withByte(Parser::Bytes bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

Parser::Bytes cutBy(Parser::Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

const std::vector<ScriptBytes> latnWithTurkish = {{"latn", LangSysBytes {0xFFFF, {0, 1}}, {{"TRK ", {0xFFFF, {2}}}}}};

INSTANTIATE_TEST_SUITE_P(OpenType, BadScriptLists,
    ::testing::Values(
        BadScriptListCase {"scriptTagNotUTF8",
            [] { return withByte(testing::scriptListBytes(latnWithTurkish), 2, 0xFF); }, PE::couldNotReadString},
        // The TRK record's tag starts after the list header (8 bytes) and the
        // Script's counts (4).
        BadScriptListCase {"langSysTagNotUTF8",
            [] { return withByte(testing::scriptListBytes(latnWithTurkish), 12, 0xC3); }, PE::couldNotReadString},
        BadScriptListCase {"fewerRecordsThanCounted", [] { return BigEndianWriter().u16(2).tag("latn").u16(14).data; },
            PE::outOfBounds},
        BadScriptListCase {"scriptPastTheEnd", [] { return BigEndianWriter().u16(1).tag("latn").u16(0x4000).data; },
            PE::outOfBounds},
        BadScriptListCase {"featureIndicesCutShort", [] { return cutBy(testing::scriptListBytes(latnWithTurkish), 1); },
            PE::outOfBounds},
        // Five thousand language systems sharing one LangSys table of five
        // thousand feature indices would need gigabytes of copies.
        BadScriptListCase {"sharedLangSysBeyondAnyFont",
            [] {
                const std::uint16_t languages = 5000;
                BigEndianWriter list;
                list.u16(1).tag("latn").u16(8);
                const std::uint16_t langSysOffset = 4 + 6 * languages;
                list.u16(0).u16(languages);
                for (int i = 0; i < languages; ++i)
                    list.tag("LANG").u16(langSysOffset);
                list.u16s({0, 0xFFFF, 5000}).zeros(2 * 5000);
                return list.data;
            },
            PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenType, AFeatureRepeatedBeyondAnyFontIsRefused)
{
    // 65,535 copies of a feature of 65,535 lookups would take 34 GB.
    const std::vector<Feature> heavy = {{"liga", std::vector<std::int64_t>(0xFFFF, 1)}};
    Parser parser(BigEndianWriter().u16s({0, 0, 0xFFFF}).zeros(2 * 0xFFFF).data);
    expectOutcome(outcomeOf<LangSys>([&] { return OpenType::readLangSys(parser, "dflt", heavy); }),
        Outcome<LangSys>(PE::outOfBounds));
}

// ---- coverage and class definitions ------------------------------------------

struct CoverageCase {
    const char* name;
    Parser::Bytes table;
    Outcome<Coverage> expected;
};

class Coverages : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(Coverages, ListGlyphsInCoverageOrder)
{
    const CoverageCase& c = GetParam();
    Parser parser(c.table);
    expectOutcome(outcomeOf<Coverage>([&] { return OpenType::readCoverage(parser); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(OpenType, Coverages,
    ::testing::Values(
        CoverageCase {"format1AsStored", BigEndianWriter().u16s({1, 3, 7, 3, 9}).data, Coverage {7, 3, 9}},
        CoverageCase {"format1Empty", BigEndianWriter().u16s({1, 0}).data, Coverage {}},
        CoverageCase {"format2RangesInStoredOrder", BigEndianWriter().u16s({2, 2, 10, 12, 0, 4, 4, 3}).data,
            Coverage {10, 11, 12, 4}},
        CoverageCase {"format2BackwardRangeSkipped", BigEndianWriter().u16s({2, 2, 12, 10, 0, 20, 21, 0}).data,
            Coverage {20, 21}},
        // A font has at most 65,536 glyphs; a range past that many is skipped.
        CoverageCase {"format2BeyondAnyFont", BigEndianWriter().u16s({2, 2, 0, 0xFFFF, 0, 5, 5, 0}).data,
            glyphRange(0, 0xFFFF)},
        CoverageCase {"format3Unsupported", BigEndianWriter().u16s({3, 1, 7}).data, Coverage {}},
        CoverageCase {"format0Unsupported", BigEndianWriter().u16s({0}).data, Coverage {}},
        CoverageCase {"format1CutShort", BigEndianWriter().u16s({1, 3, 7, 3}).data, PE::outOfBounds},
        CoverageCase {"format2CutShort", BigEndianWriter().u16s({2, 2, 10, 12, 0, 4, 4}).data, PE::outOfBounds},
        CoverageCase {"noFormat", Parser::Bytes {0x00}, PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClassDefCase {
    const char* name;
    Parser::Bytes table;
    Outcome<ClassDef> expected;
};

class ClassDefs : public ::testing::TestWithParam<ClassDefCase> {};

TEST_P(ClassDefs, MapClassesToTheirGlyphs)
{
    const ClassDefCase& c = GetParam();
    Parser parser(c.table);
    expectOutcome(outcomeOf<ClassDef>([&] { return OpenType::readClassDef(parser); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(OpenType, ClassDefs,
    ::testing::Values(
        ClassDefCase {"format1WithClassZero", BigEndianWriter().u16s({1, 20, 3, 1, 0, 1}).data,
            ClassDef {{1, {20, 22}}, {0, {21}}}},
        ClassDefCase {"format1Empty", BigEndianWriter().u16s({1, 20, 0}).data, ClassDef {}},
        // Glyphs past 65,535 cannot exist: the values for them are dropped.
        ClassDefCase {"format1PastTheLastGlyph", BigEndianWriter().u16s({1, 0xFFFE, 4, 1, 1, 2, 2}).data,
            ClassDef {{1, {0xFFFE, 0xFFFF}}}},
        ClassDefCase {"format2Ranges", BigEndianWriter().u16s({2, 2, 5, 6, 2, 9, 9, 2}).data, ClassDef {{2, {5, 6, 9}}}},
        ClassDefCase {"format2BackwardRangeSkipped", BigEndianWriter().u16s({2, 2, 9, 5, 1, 7, 7, 3}).data,
            ClassDef {{3, {7}}}},
        ClassDefCase {"format2BeyondAnyFont", BigEndianWriter().u16s({2, 2, 0, 0xFFFF, 1, 3, 3, 2}).data,
            ClassDef {{1, glyphRange(0, 0xFFFF)}}},
        ClassDefCase {"format0Unsupported", BigEndianWriter().u16s({0, 1, 1, 1}).data, ClassDef {}},
        ClassDefCase {"format3Unsupported", BigEndianWriter().u16s({3, 1, 1, 1}).data, ClassDef {}},
        ClassDefCase {"format1CutShort", BigEndianWriter().u16s({1, 20, 3, 1, 0}).data, PE::outOfBounds},
        ClassDefCase {"format2CutShort", BigEndianWriter().u16s({2, 1, 5, 6}).data, PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenType, UnsupportedFormatsAreOneWarningEach)
{
    const testing::LogCapture log;
    Parser coverage(BigEndianWriter().u16s({3, 1, 7}).data);
    EXPECT_EQ(OpenType::readCoverage(coverage), Coverage {});
    Parser classDef(BigEndianWriter().u16s({0, 1, 1, 1}).data);
    EXPECT_EQ(OpenType::readClassDef(classDef), ClassDef {});
    EXPECT_EQ(log.count("Unsupported coverage table, 3"), 1u);
    EXPECT_EQ(log.count("Unsupported class def table, 0"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(OpenType, CoveragesAreReadAtTheirOffsetsFromTheBase)
{
    // At 4: count 2, offsets 6 and 12 from base 4.
    BigEndianWriter table;
    table.u16s({0xEEEE, 0xEEEE}).u16s({2, 6, 12}).u16s({1, 1, 42}).u16s({2, 1, 5, 6, 0});
    Parser withCount(table.data, 4);
    EXPECT_EQ(OpenType::readCoverages(withCount, 4), (std::vector<Coverage> {{42}, {5, 6}}));
    EXPECT_EQ(withCount.location(), 10);

    Parser countGiven(table.data, 6);
    EXPECT_EQ(OpenType::readCoverages(countGiven, 4, 1), (std::vector<Coverage> {{42}}));
    EXPECT_EQ(countGiven.location(), 8);
}

TEST(OpenType, ACoverageListNamingOneCoverageBeyondAnyFontIsRefused)
{
    // 1,000 offsets to one coverage of 65,536 glyphs.
    BigEndianWriter table;
    table.u16(1000);
    for (int i = 0; i < 1000; ++i)
        table.u16(2002);
    table.u16s({2, 1, 0, 0xFFFF, 0});
    Parser parser(table.data);
    expectOutcome(outcomeOf<std::vector<Coverage>>([&] { return OpenType::readCoverages(parser, 0); }),
        Outcome<std::vector<Coverage>>(PE::outOfBounds));
}

// ---- lookup lists ---------------------------------------------------------------

enum class SubstitutionType { single, multiple, alternate, ligature, context, chainingContext, extension, reverseChaining };

std::optional<SubstitutionType> substitutionType(std::uint16_t stored)
{
    if (stored < 1 || stored > 8)
        return std::nullopt;
    return static_cast<SubstitutionType>(stored - 1);
}

using TestLookup = OpenType::Lookup<SubstitutionType, Coverage>;

// Reads the coverage a subtable starts with, as substitution subtables of
// types 1 to 4 do; the chaining format 3 lists its coverages instead.
std::vector<Coverage> subtableCoverages(SubstitutionType type, Parser& subtable, std::int64_t position)
{
    const std::uint16_t format = subtable.readUInt16();
    if (type == SubstitutionType::chainingContext && format == 3) {
        std::vector<Coverage> all;
        for (int sequence = 0; sequence < 3; ++sequence)
            for (Coverage& coverage : OpenType::readCoverages(subtable, position))
                all.push_back(std::move(coverage));
        return all;
    }
    Parser coverage = subtable.subParser(position + subtable.readUInt16());
    return {OpenType::readCoverage(coverage)};
}

TEST(OpenType, LookupListReadsEachLookupWithItsSubtables)
{
    BigEndianWriter table;
    table.u16(0xEEEE);                       // the list stands at 2
    table.u16s({2, 6, 16});                  // 2: lookups at 8 and 18
    table.u16s({1, 0x0008, 2, 20, 32});      // 8: single, two subtables at 28 and 40
    table.u16s({6, 0x0011, 1, 38, 7});       // 18: chaining, subtable at 56, markFilteringSet 7
    table.u16s({1, 6, 0});                   // 28: coverage at 34
    table.u16s({1, 1, 42});                  // 34
    table.u16s({2, 6, 0});                   // 40: coverage at 46
    table.u16s({2, 1, 5, 6, 0});             // 46
    table.u16s({3, 0, 1, 14, 1, 20, 0});     // 56: input coverage at 70, lookahead at 76
    table.u16s({1, 1, 9}).u16s({1, 1, 10});  // 70, 76

    std::vector<std::pair<SubstitutionType, std::int64_t>> visited;
    Parser parser(table.data, 2);
    const auto lookups = OpenType::readLookupList(parser, 2, substitutionType,
        [&](SubstitutionType type, Parser& subtable, std::int64_t position) {
            visited.emplace_back(type, position);
            return subtableCoverages(type, subtable, position);
        });

    EXPECT_EQ(lookups, (std::vector<TestLookup> {
                           {SubstitutionType::single, 0x0008, std::nullopt, {{{42}}, {{5, 6}}}},
                           {SubstitutionType::chainingContext, 0x0011, 7, {{{9}, {10}}}},
                       }));
    EXPECT_EQ(visited, (std::vector<std::pair<SubstitutionType, std::int64_t>> {
                           {SubstitutionType::single, 28}, {SubstitutionType::single, 40},
                           {SubstitutionType::chainingContext, 56}}));
    EXPECT_EQ(parser.location(), 8);
}

std::vector<TestLookup> readLookups(Parser& parser, std::int64_t offset)
{
    return OpenType::readLookupList(parser, offset, substitutionType, subtableCoverages);
}

TEST(OpenType, LookupTypesOutsideTheTablesAreUnknown)
{
    for (const std::uint16_t stored : {0, 9, 0xFFFF}) {
        Parser parser(BigEndianWriter().u16s({1, 4, stored, 0, 0}).data);
        try {
            readLookups(parser, 0);
            ADD_FAILURE() << "lookup type " << stored << " was read";
        } catch (const OpenType::ParseFailure& failure) {
            EXPECT_EQ(failure.code, OpenType::ParseError::unknownLookupType);
            EXPECT_EQ(failure.lookupType, stored);
        }
    }
}

TEST(OpenType, MarkFilteringSetMissingAtTheEndIsOutOfBounds)
{
    Parser parser(BigEndianWriter().u16s({1, 4, 1, 0x0010, 0}).data);
    expectOutcome(outcomeOf<std::vector<TestLookup>>([&] { return readLookups(parser, 0); }),
        Outcome<std::vector<TestLookup>>(PE::outOfBounds));
}

TEST(OpenType, LookupsSharingSubtablesBeyondAnyFontAreRefused)
{
    // Twenty lookups point at one Lookup table of 65,535 subtables.
    BigEndianWriter table;
    table.u16(20);
    for (int i = 0; i < 20; ++i)
        table.u16(42);
    table.u16s({1, 0, 0xFFFF}).zeros(2 * 0xFFFF);
    Parser parser(table.data);
    const auto read = [&] {
        return OpenType::readLookupList(parser, 0, substitutionType,
            [](SubstitutionType, Parser&, std::int64_t) { return std::vector<Coverage> {}; });
    };
    expectOutcome(outcomeOf<std::vector<TestLookup>>(read), Outcome<std::vector<TestLookup>>(PE::outOfBounds));
}

// ---- the fixture fonts ----------------------------------------------------------

struct LayoutHeader {
    std::uint16_t scriptList, featureList, lookupList;
};

LayoutHeader layoutHeader(const Parser::Bytes& table)
{
    Parser parser(table, 4);
    return {parser.readUInt16(), parser.readUInt16(), parser.readUInt16()};
}

// The FeatureList of a GSUB table with the lookup indices of each feature.
std::vector<Feature> featureList(const Parser::Bytes& table)
{
    const std::uint16_t listOffset = layoutHeader(table).featureList;
    Parser list(table, listOffset);
    std::vector<Feature> features;
    for (std::uint16_t i = 0, count = list.readUInt16(); i < count; ++i) {
        Feature feature {list.readString(4, TextEncoding::utf8), {}};
        Parser featureTable = list.subParser(listOffset + list.readUInt16());
        featureTable.skip(2); // featureParamsOffset
        for (std::uint16_t index : featureTable.readUInt16Array(featureTable.readUInt16()))
            feature.lookupIndices.push_back(index);
        features.push_back(std::move(feature));
    }
    return features;
}

std::vector<Script> gsubScripts(const char* file)
{
    const Parser::Bytes table = *testing::sfntFixtureTable(file, "GSUB");
    const std::uint16_t offset = layoutHeader(table).scriptList;
    Parser parser(table, offset);
    return OpenType::readScriptList(parser, offset, featureList(table));
}

TEST(OpenType, ScriptListOfAFontsSubstitutions)
{
    const Feature calt {"calt", {5}}, ccmp {"ccmp", {3}}, liga {"liga", {0}}, locl {"locl", {4}}, salt {"salt", {2}},
        ss01 {"ss01", {1}};
    const LangSys standard {"DFLT", std::nullopt, {calt, ccmp, liga, salt, ss01}};
    EXPECT_EQ(gsubScripts("GlyphoraTest-Regular.ttf"),
        (std::vector<Script> {{"DFLT", standard, {}},
            {"latn", standard, {{"TRK ", std::nullopt, {calt, ccmp, liga, locl, salt, ss01}}}}}));

    // The first feature index of DFLT's default language system lies far
    // beyond the feature list: it is skipped, everything else is kept. The
    // file shares that LangSys table with latn's default.
    const LangSys damaged {"DFLT", std::nullopt, {ccmp, liga, salt, ss01}};
    EXPECT_EQ(gsubScripts("bad-gsub-feature-index.ttf"),
        (std::vector<Script> {{"DFLT", damaged, {}},
            {"latn", damaged, {{"TRK ", std::nullopt, {calt, ccmp, liga, locl, salt, ss01}}}}}));
}

std::vector<TestLookup> gsubLookups(const char* file)
{
    const Parser::Bytes table = *testing::sfntFixtureTable(file, "GSUB");
    const std::uint16_t offset = layoutHeader(table).lookupList;
    Parser parser(table, offset);
    return readLookups(parser, offset);
}

TEST(OpenType, LookupListOfAFontsSubstitutions)
{
    using T = SubstitutionType;
    // Glyphs: A 2, B 3, a 8, f 10, i 11, eacute 18.
    EXPECT_EQ(gsubLookups("GlyphoraTest-Regular.ttf"),
        (std::vector<TestLookup> {
            {T::ligature, 0, std::nullopt, {{{10}}}},
            {T::single, 0, std::nullopt, {{{2}}}},
            {T::alternate, 0, std::nullopt, {{{8}}}},
            {T::multiple, 0, std::nullopt, {{{18}}}},
            {T::single, 0, std::nullopt, {{{11}}}},
            {T::chainingContext, 0x0010, 0, {{{2}, {3}}}},
            {T::single, 0x0010, 0, {{{2}}}},
        }));

    try {
        gsubLookups("bad-gsub-lookup-type-9.ttf");
        ADD_FAILURE() << "lookup type 9 was read";
    } catch (const OpenType::ParseFailure& failure) {
        EXPECT_EQ(failure.code, OpenType::ParseError::unknownLookupType);
        EXPECT_EQ(failure.lookupType, 9);
    }
}

// The coverage and both class definitions of the class-pair subtable of the
// fixture's kerning, and the coverage of its glyph-pair subtable.
struct PairCoverages {
    Coverage glyphPairs, classPairs;
    ClassDef first, second;
};

PairCoverages kerningCoverages(const char* file)
{
    const Parser::Bytes table = *testing::sfntFixtureTable(file, "GPOS");
    const std::int64_t lookupList = layoutHeader(table).lookupList;
    Parser firstOffset(table, lookupList + 2);
    const std::int64_t lookup = lookupList + firstOffset.readUInt16();
    Parser subtables(table, lookup + 4);
    PairCoverages found;
    for (std::uint16_t i = 0, count = subtables.readUInt16(); i < count; ++i) {
        const std::int64_t subtable = lookup + subtables.readUInt16();
        Parser header(table, subtable);
        const std::uint16_t format = header.readUInt16();
        Parser coverage(table, subtable + header.readUInt16());
        if (format == 1) {
            found.glyphPairs = OpenType::readCoverage(coverage);
            continue;
        }
        found.classPairs = OpenType::readCoverage(coverage);
        header.skip(4); // valueFormat1, valueFormat2
        Parser first(table, subtable + header.readUInt16());
        Parser second(table, subtable + header.readUInt16());
        found.first = OpenType::readClassDef(first);
        found.second = OpenType::readClassDef(second);
    }
    return found;
}

TEST(OpenType, CoveragesAndClassDefinitionsOfAFontsKerning)
{
    // Glyphs: A 2, B..F 3..7, a e f i 8..11. The class pairs' coverage is
    // format 2, the first class definition format 1 over C..E (D in class 0),
    // the second format 2.
    const PairCoverages kerning = kerningCoverages("GlyphoraTest-Regular.ttf");
    EXPECT_EQ(kerning.glyphPairs, (Coverage {2}));
    EXPECT_EQ(kerning.classPairs, (Coverage {3, 4, 5, 6, 7}));
    EXPECT_EQ(kerning.first, (ClassDef {{1, {4, 6}}, {0, {5}}}));
    EXPECT_EQ(kerning.second, (ClassDef {{1, {8, 9, 10, 11}}}));

    // The class pairs' one range runs backwards there: it covers nothing.
    const PairCoverages reversed = kerningCoverages("bad-gpos-reversed-coverage.ttf");
    EXPECT_EQ(reversed.glyphPairs, (Coverage {2}));
    EXPECT_EQ(reversed.classPairs, (Coverage {}));
    EXPECT_EQ(reversed.first, kerning.first);
}

} // namespace
} // namespace glyphora
