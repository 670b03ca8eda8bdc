#include "parsing/FontEmbedRestrictionsExtractor.h"
#include "parsing/OS2Parser.h"

#include "foundation/Localization.h"

#include "BigEndianWriter.h"
#include "LogLines.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace glyphora {
namespace {

using Usage = FontEmbedRestrictionsExtractor::UsageRestriction;
using Restrictions = FontEmbedRestrictionsExtractor::EmbedRestrictions;
using Values = OS2Parser::OS2Values;
using testing::BigEndianWriter;

// An 'OS/2' table of `length` bytes whose fields before the PANOSE bytes are
// all 0xEE, so that a reader taking the wrong offset sees it.
Parser::Bytes os2Table(std::uint16_t version, std::uint16_t fsType, std::uint8_t familyType, std::uint8_t serifStyle,
    std::size_t length)
{
    BigEndianWriter table;
    table.u16(version).u16s({0xEEEE, 0xEEEE, 0xEEEE}).u16(fsType);
    table.data.resize(32, 0xEE);
    table.u8(familyType).u8(serifStyle);
    table.data.resize(std::max<std::size_t>(length, 34), 0xEE);
    table.data.resize(length);
    return table.data;
}

// ---- fsType bits ------------------------------------------------------------

struct FSTypeCase {
    std::uint16_t fsType;
    Restrictions expected;
};

class EmbedRestrictionsFromFSType : public ::testing::TestWithParam<FSTypeCase> {};

TEST_P(EmbedRestrictionsFromFSType, LeastRestrictiveUsageWins)
{
    const FSTypeCase& c = GetParam();
    EXPECT_EQ(FontEmbedRestrictionsExtractor::restrictions(c.fsType), c.expected);
    EXPECT_EQ(FontEmbedRestrictionsExtractor::extract(os2Table(4, c.fsType, 0, 0, 96)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(FontEmbedRestrictionsExtractor, EmbedRestrictionsFromFSType,
    ::testing::Values(
        FSTypeCase {0x0000, {Usage::installable, true, true}},
        FSTypeCase {0x0002, {Usage::licensed, true, true}},
        FSTypeCase {0x0004, {Usage::viewable, true, true}},
        FSTypeCase {0x0008, {Usage::editable, true, true}},
        FSTypeCase {0x000C, {Usage::editable, true, true}},
        FSTypeCase {0x0006, {Usage::viewable, true, true}},
        FSTypeCase {0x000A, {Usage::editable, true, true}},
        FSTypeCase {0x0100, {Usage::installable, false, true}},
        FSTypeCase {0x0102, {Usage::licensed, false, true}},
        FSTypeCase {0x0200, {Usage::installable, true, false}},
        FSTypeCase {0x0301, {Usage::installable, false, false}},
        // Bit 0 and the bits above 0x0200 play no part.
        FSTypeCase {0xFC01, {Usage::installable, true, true}}),
    [](const auto& info) {
        char name[16];
        std::snprintf(name, sizeof name, "fsType%04X", info.param.fsType);
        return std::string(name);
    });

// ---- reading the table ------------------------------------------------------

struct TableCase {
    const char* name;
    std::optional<Parser::Bytes> table;
    std::optional<Values> expected;
};

class OS2Tables : public ::testing::TestWithParam<TableCase> {};

TEST_P(OS2Tables, ReadTheValuesOrNothing)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(OS2Parser::parse(c.table), c.expected);
    const std::optional<Restrictions> restrictions = FontEmbedRestrictionsExtractor::extract(c.table);
    ASSERT_EQ(restrictions.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(*restrictions, FontEmbedRestrictionsExtractor::restrictions(c.expected->fsType));
    }
}

INSTANTIATE_TEST_SUITE_P(OS2Parser, OS2Tables,
    ::testing::Values(
        TableCase {"version5Of100Bytes", os2Table(5, 0x0208, 2, 11, 100), Values {0x0208, 2, 11}},
        TableCase {"version0OfExactly34Bytes", os2Table(0, 0x0004, 3, 1, 34), Values {0x0004, 3, 1}},
        TableCase {"version6", os2Table(6, 0x0004, 2, 11, 100), std::nullopt},
        TableCase {"versionFFFF", os2Table(0xFFFF, 0, 2, 11, 100), std::nullopt},
        TableCase {"version4Of33Bytes", os2Table(4, 0x0004, 2, 11, 33), std::nullopt},
        TableCase {"oneByte", Parser::Bytes {0}, std::nullopt},
        TableCase {"empty", Parser::Bytes {}, std::nullopt},
        TableCase {"noTable", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct FixtureCase {
    const char* name;
    const char* file;
    std::uint32_t face;
    std::optional<Restrictions> expected;
};

class EmbedRestrictionsOfFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(EmbedRestrictionsOfFixtures, ComeFromTheFacesOS2Table)
{
    const FixtureCase& c = GetParam();
    EXPECT_EQ(FontEmbedRestrictionsExtractor::extract(testing::sfntFixtureTable(c.file, "OS/2", c.face)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(FontEmbedRestrictionsExtractor, EmbedRestrictionsOfFixtures,
    ::testing::Values(
        // fsType 0x0104: preview and print, no subsetting.
        FixtureCase {"trueType", "GlyphoraTest-Regular.ttf", 0, Restrictions {Usage::viewable, false, true}},
        FixtureCase {"cff", "GlyphoraTestCFF-Regular.otf", 0, Restrictions {Usage::editable, true, true}},
        FixtureCase {"collectionFirstFace", "GlyphoraTest.ttc", 0, Restrictions {Usage::viewable, false, true}},
        FixtureCase {"collectionSecondFace", "GlyphoraTest.ttc", 1, Restrictions {Usage::installable, true, true}},
        FixtureCase {"cutTo20Bytes", "bad-os2-short.ttf", 0, std::nullopt},
        FixtureCase {"version6", "bad-os2-version-6.ttf", 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OS2Parser, ReadsFSTypePastWeightAndWidth)
{
    // The fixture's weight is 600 and its width 3: neither may be taken for fsType.
    EXPECT_EQ(OS2Parser::parse(testing::sfntFixtureTable("GlyphoraTest-Regular.ttf", "OS/2")), (Values {0x0104, 0, 0}));
}

TEST(OS2Parser, UnreadableTablesAreLoggedWithTheFacesName)
{
    // No table is no fault: nothing is written.
    EXPECT_EQ(OS2Parser::parse(std::nullopt, "GlyphoraOS2-NoTable"), std::nullopt);
    EXPECT_FALSE(testing::logged("OS/2", "GlyphoraOS2-NoTable"));

    EXPECT_EQ(OS2Parser::parse(os2Table(6, 0, 0, 0, 100), "GlyphoraOS2-Version6"), std::nullopt);
    EXPECT_TRUE(testing::logged("OS/2 version not recognized", "GlyphoraOS2-Version6"));
    EXPECT_FALSE(testing::logged("Could not parse OS/2 table", "GlyphoraOS2-Version6"));

    EXPECT_EQ(FontEmbedRestrictionsExtractor::extract(os2Table(4, 0, 0, 0, 33), "GlyphoraOS2-Short"), std::nullopt);
    EXPECT_TRUE(testing::logged("Could not parse OS/2 table", "GlyphoraOS2-Short"));
}

// ---- descriptions -----------------------------------------------------------

TEST(FontEmbedRestrictionsExtractor, DescribesEachUsageInEnglish)
{
    const std::pair<Usage, std::string> cases[] = {
        {Usage::installable, "Unrestricted"},
        {Usage::licensed,
            " \u20E0 Restricted — no embedding allowed without explicit permission of the legal owner"},
        {Usage::viewable, "\u26A0\uFE0E Preview and print — documents embedding this font must be read-only"},
        {Usage::editable, "Editable — documents embedding this font may be editable"},
    };
    for (const auto& [usage, text] : cases)
        EXPECT_EQ(FontEmbedRestrictionsExtractor::description(usage), text) << int(usage);
}

TEST(FontEmbedRestrictionsExtractor, DescriptionsAreTranslatedWithTheirSign)
{
    installTranslations({{"font.embedding.preview", "%@ Vorschau und Druck"}, {"font.embedding.editable", "Bearbeitbar"}});
    const std::string preview = FontEmbedRestrictionsExtractor::description(Usage::viewable);
    const std::string editable = FontEmbedRestrictionsExtractor::description(Usage::editable);
    installTranslations({{"font.embedding.preview", "%@ Preview and print — documents embedding this font must be read-only"},
        {"font.embedding.editable", "Editable — documents embedding this font may be editable"}});

    EXPECT_EQ(preview, "\u26A0\uFE0E Vorschau und Druck");
    EXPECT_EQ(editable, "Bearbeitbar");
}

} // namespace
} // namespace glyphora
