#include "parsing/GPOSParser.h"

#include "BigEndianWriter.h"
#include "OpenTypePrinting.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyphora {
namespace {

using PE = Parser::ParserError;
using Script = OpenType::Script;
using LangSys = OpenType::Script::LangSys;
using Feature = OpenType::Feature;
using GPOS = GPOSParser::GPOS;
using testing::BigEndianWriter;
using testing::LangSysBytes;
using testing::ScriptBytes;

// A GPOS table: header, FeatureList (tags, feature tables not written),
// ScriptList. Version 1.1 carries a feature variations offset.
Parser::Bytes gposTable(std::uint16_t major, std::uint16_t minor, const std::vector<std::string>& tags,
    const std::vector<ScriptBytes>& scripts)
{
    const std::uint16_t headerSize = minor == 1 ? 14 : 10;
    const std::uint16_t featureList = headerSize;
    const std::uint16_t scriptList = std::uint16_t(featureList + 2 + 6 * tags.size());
    BigEndianWriter table;
    table.u16s({major, minor, scriptList, featureList, 0});
    if (minor == 1)
        table.u32(0x00001234);
    table.data.resize(headerSize);
    table.u16(std::uint16_t(tags.size()));
    for (const std::string& tag : tags)
        table.tag(tag).u16(0x7777);
    table.bytes(testing::scriptListBytes(scripts));
    return table.data;
}

const std::vector<std::string> tags = {"kern", "mark"};
const std::vector<ScriptBytes> scripts = {
    {"DFLT", LangSysBytes {0xFFFF, {0}}, {}},
    {"latn", LangSysBytes {0xFFFF, {0, 1}}, {{"TRK ", {1, {0}}}}},
};
const Feature kern {"kern", {}}, mark {"mark", {}};
const GPOS expected {{
    {"DFLT", LangSys {"DFLT", std::nullopt, {kern}}, {}},
    {"latn", LangSys {"DFLT", std::nullopt, {kern, mark}}, {{"TRK ", mark, {kern}}}},
}};

TEST(GPOSParser, ReadsScriptsWithTheirFeatureTags)
{
    EXPECT_EQ(GPOSParser().parse(gposTable(1, 0, tags, scripts)), expected);
}

TEST(GPOSParser, Version11SkipsTheFeatureVariationsOffset)
{
    EXPECT_EQ(GPOSParser().parse(gposTable(1, 1, tags, scripts)), expected);
}

TEST(GPOSParser, WithoutFeaturesLanguageSystemsHaveNone)
{
    EXPECT_EQ(GPOSParser().parse(gposTable(1, 0, {}, scripts)),
        (GPOS {{{"DFLT", LangSys {"DFLT", std::nullopt, {}}, {}},
            {"latn", LangSys {"DFLT", std::nullopt, {}}, {{"TRK ", std::nullopt, {}}}}}}));
}

TEST(GPOSParser, ReadsAFontsPositioningScripts)
{
    const LangSys kerning {"DFLT", std::nullopt, {kern}};
    EXPECT_EQ(GPOSParser().parse(testing::sfntFixtureTable("GlyphoraTest-Regular.ttf", "GPOS")),
        (GPOS {{{"DFLT", kerning, {}}, {"latn", kerning, {{"TRK ", std::nullopt, {kern}}}}}}));
}

// A zero offset is a list the table does not have; the other lists are read
// as ever.
TEST(GPOSParser, AListAtOffsetZeroIsAbsent)
{
    const auto scriptsNaming = [](const std::vector<Feature>& features) {
        return std::vector<Script> {{"DFLT", LangSys {"DFLT", std::nullopt, features}, {}},
            {"latn", LangSys {"DFLT", std::nullopt, features}, {LangSys {"TRK ", std::nullopt, features}}}};
    };
    struct Case {
        const char* file;
        GPOS expected;
    };
    const std::vector<Case> cases = {
        {"GlyphoraTestNoLookups-Regular.ttf", {scriptsNaming({kern})}},
        {"GlyphoraTestNoFeatures-Regular.ttf", {scriptsNaming({})}},
        {"GlyphoraTestNoScripts-Regular.ttf", {{}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GPOSParser().parse(testing::sfntFixtureTable(c.file, "GPOS")), c.expected) << c.file;
}

struct FailureCase {
    const char* name;
    std::function<std::optional<Parser::Bytes>()> table;
    std::variant<OpenType::ParseError, PE> expected;
    std::pair<std::int16_t, std::int16_t> version {0, 0};
};

class GPOSParserFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GPOSParserFailures, ThrowNothingPartial)
{
    const FailureCase& c = GetParam();
    try {
        GPOSParser().parse(c.table());
        ADD_FAILURE() << "read without an error";
    } catch (const OpenType::ParseFailure& failure) {
        ASSERT_TRUE(std::holds_alternative<OpenType::ParseError>(c.expected)) << failure.what();
        EXPECT_EQ(failure.code, std::get<OpenType::ParseError>(c.expected));
        EXPECT_EQ(std::make_pair(failure.majorVersion, failure.minorVersion), c.version);
    } catch (const Error<PE>& error) {
        ASSERT_TRUE(std::holds_alternative<PE>(c.expected)) << error.what();
        EXPECT_EQ(error.code, std::get<PE>(c.expected));
    }
}

Parser::Bytes cut(Parser::Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(GPOSParser, GPOSParserFailures,
    ::testing::Values(
        FailureCase {"noTable", [] { return std::nullopt; }, OpenType::ParseError::tableNotFound},
        FailureCase {"collectionFaceWithoutPositioning",
            [] { return testing::sfntFixtureTable("GlyphoraTest.ttc", "GPOS", 1); }, OpenType::ParseError::tableNotFound},
        FailureCase {"version12", [] { return gposTable(1, 2, tags, scripts); },
            OpenType::ParseError::unsupportedTableVersion, {1, 2}},
        FailureCase {"version20", [] { return gposTable(2, 0, tags, scripts); },
            OpenType::ParseError::unsupportedTableVersion, {2, 0}},
        FailureCase {"version00", [] { return gposTable(0, 0, tags, scripts); },
            OpenType::ParseError::unsupportedTableVersion, {0, 0}},
        FailureCase {"headerCutShort", [] { return cut(gposTable(1, 0, tags, scripts), 7); }, PE::outOfBounds},
        // Cut inside the second feature record.
        FailureCase {"cutInsideTheFeatureList", [] { return cut(gposTable(1, 0, tags, scripts), 10 + 2 + 6 + 3); },
            PE::outOfBounds},
        FailureCase {"featureListPastTheEnd",
            [] {
                Parser::Bytes table = gposTable(1, 0, tags, scripts);
                table[6] = 0x40; // featureListOffset 0x40xx
                return table;
            },
            PE::outOfBounds},
        FailureCase {"featureTagNotUTF8",
            [] {
                Parser::Bytes table = gposTable(1, 0, tags, scripts);
                table[12] = 0xFF; // first byte of the first tag
                return table;
            },
            PE::couldNotReadString}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyphora
