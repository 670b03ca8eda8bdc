#include "parsing/NameExtractor.h"

#include "BigEndianWriter.h"
#include "SfntFixtureTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace glyphora {
namespace {

using PE = Parser::ParserError;
using Entry = NameExtractor::NameEntry;
using Entries = std::vector<Entry>;
using testing::BigEndianWriter;

// What a call gave: its entries or the ParserError it threw.
using Outcome = std::variant<Entries, PE>;

Outcome outcomeOf(const std::function<Entries()>& call)
{
    try {
        return call();
    } catch (const Error<PE>& error) {
        return error.code;
    }
}

struct Record {
    std::uint16_t platformID, encodingID, languageID, nameID;
    Parser::Bytes text;
};

// A format 0 'name' table with the strings stored one after the other.
Parser::Bytes nameTable(const std::vector<Record>& records)
{
    BigEndianWriter table;
    table.u16(0).u16(std::uint16_t(records.size())).u16(std::uint16_t(6 + 12 * records.size()));
    std::uint16_t offset = 0;
    for (const Record& r : records) {
        table.u16s({r.platformID, r.encodingID, r.languageID, r.nameID, std::uint16_t(r.text.size()), offset});
        offset += std::uint16_t(r.text.size());
    }
    for (const Record& r : records)
        table.bytes(r.text);
    return table.data;
}

// ---- the fixture fonts ------------------------------------------------------

struct FixtureCase {
    const char* name;
    const char* file;
    std::uint32_t face;
    std::optional<std::uint16_t> nameID;
    Entries expected;
};

class NameExtractorFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(NameExtractorFixtures, DecodesEveryRecordOfTheNameInTableOrder)
{
    const FixtureCase& c = GetParam();
    EXPECT_EQ(NameExtractor::extract(testing::sfntFixtureTable(c.file, "name", c.face), c.nameID), c.expected);
}

INSTANTIATE_TEST_SUITE_P(NameExtractor, NameExtractorFixtures,
    ::testing::Values(
        // Mac Roman (é is 0x8E there), Mac Japanese in Shift JIS, Windows
        // UTF-16 and Windows Shift JIS.
        FixtureCase {"family", "GlyphoraTest-Regular.ttf", 0, 1,
            {{1, 1, 0, "Glyphora Test Café"}, {1, 1, 11, "グリフォラ テスト"}, {1, 3, 0x409, "Glyphora Test Café"},
                {1, 3, 0x411, "グリフォラ"}}},
        // The Unicode platform, and a Turkish record with a letter outside Latin-1.
        FixtureCase {"fullName", "GlyphoraTest-Regular.ttf", 0, 4,
            {{4, 0, 0, "Glyphora Test Café Unicode"}, {4, 1, 0, "Glyphora Test Café Regular"},
                {4, 3, 0x409, "Glyphora Test Café Regular"}, {4, 3, 0x41F, "Glyphora Test Café İtalik"}}},
        FixtureCase {"absentNameID", "GlyphoraTest-Regular.ttf", 0, 19, {}},
        FixtureCase {"secondFaceOfCollection", "GlyphoraTest.ttc", 1, 2, {{2, 1, 0, "Bold"}, {2, 3, 0x409, "Bold"}}},
        FixtureCase {"cffFont", "GlyphoraTestCFF-Regular.otf", 0, 6,
            {{6, 1, 0, "GlyphoraTestCFF-Regular"}, {6, 3, 0x409, "GlyphoraTestCFF-Regular"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameExtractor, WithoutANameIDGivesEveryRecord)
{
    const Entries all = NameExtractor::extract(testing::sfntFixtureTable("GlyphoraTest-Regular.ttf", "name"));
    ASSERT_EQ(all.size(), 22u);
    EXPECT_EQ(all.front(), (Entry {4, 0, 0, "Glyphora Test Café Unicode"}));
    EXPECT_EQ(all[1], (Entry {1, 1, 0, "Glyphora Test Café"}));
    EXPECT_EQ(all.back(), (Entry {1, 3, 0x411, "グリフォラ"}));
}

TEST(NameExtractor, AFontWithoutANameTableHasNoNames)
{
    EXPECT_TRUE(NameExtractor::extract(std::nullopt).empty());
    EXPECT_TRUE(NameExtractor::extract(std::nullopt, 1).empty());
}

// ---- decoding by platform and encoding --------------------------------------

struct EncodingCase {
    const char* name;
    std::uint16_t platformID, encodingID;
    Parser::Bytes bytes;
    std::variant<std::string, PE> expected;
};

class NameExtractorEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(NameExtractorEncodings, DecodeByPlatformAndEncoding)
{
    const EncodingCase& c = GetParam();
    const Outcome outcome = outcomeOf([&] { return NameExtractor::extract(nameTable({{c.platformID, c.encodingID, 0, 1, c.bytes}})); });
    if (const PE* expectedError = std::get_if<PE>(&c.expected)) {
        ASSERT_TRUE(std::holds_alternative<PE>(outcome));
        EXPECT_EQ(std::get<PE>(outcome), *expectedError);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Entries>(outcome)) << "threw " << int(std::get<PE>(outcome));
    EXPECT_EQ(std::get<Entries>(outcome), (Entries {{1, c.platformID, 0, std::get<std::string>(c.expected)}}));
}

INSTANTIATE_TEST_SUITE_P(NameExtractor, NameExtractorEncodings,
    ::testing::Values(
        EncodingCase {"windowsUnicodeBMP", 3, 1, {0x00, 0x41, 0x00, 0x42}, "AB"},
        // The same bytes as Mac Roman are four characters, two of them NUL.
        EncodingCase {"macRoman", 1, 0, {0x00, 0x41, 0x00, 0x42}, std::string("\0A\0B", 4)},
        EncodingCase {"macRomanHighHalf", 1, 0, {0x43, 0x61, 0x66, 0x8E, 0xA5}, "Café•"},
        EncodingCase {"macJapanese", 1, 1, {0x83, 0x4F, 0x83, 0x8A}, "グリ"},
        EncodingCase {"macOtherScriptIsUTF16", 1, 2, {0x00, 0x41}, "A"},
        EncodingCase {"windowsShiftJIS", 3, 2, {0x82, 0xA0}, "あ"},
        EncodingCase {"windowsFullRepertoire", 3, 10, {0xD8, 0x3D, 0xDE, 0x00}, "😀"},
        EncodingCase {"windowsSymbolIsUTF16", 3, 0, {0xF0, 0x41}, "\uF041"},
        // Without a byte-order mark UTF-16 is big-endian, as fonts store it.
        EncodingCase {"unicodeWithoutMark", 0, 3, {0x00, 0xE9}, "é"},
        EncodingCase {"unicodeLittleEndianMark", 0, 3, {0xFF, 0xFE, 0xE9, 0x00}, "é"},
        EncodingCase {"unicodeBigEndianMark", 0, 4, {0xFE, 0xFF, 0x00, 0xE9}, "é"},
        EncodingCase {"otherPlatformIsUTF16", 7, 0, {0x00, 0x5A}, "Z"},
        EncodingCase {"unpairedSurrogate", 3, 1, {0xD8, 0x00, 0x00, 0x41}, PE::couldNotReadString},
        EncodingCase {"oddUTF16Length", 0, 3, {0x00, 0x41, 0x00}, PE::couldNotReadString},
        EncodingCase {"truncatedShiftJIS", 1, 1, {0x41, 0x83}, PE::couldNotReadString}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- malformed tables -------------------------------------------------------

Parser::Bytes utf16(const std::string& ascii)
{
    Parser::Bytes bytes;
    for (char c : ascii)
        bytes.insert(bytes.end(), {0, std::uint8_t(c)});
    return bytes;
}

struct TableCase {
    const char* name;
    std::function<Parser::Bytes()> table;
    std::optional<std::uint16_t> nameID;
    Outcome expected;
};

class NameExtractorTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(NameExtractorTables, ReadWhatIsThereOrFailAsAWhole)
{
    const TableCase& c = GetParam();
    const Outcome outcome = outcomeOf([&] { return NameExtractor::extract(c.table(), c.nameID); });
    ASSERT_EQ(outcome.index(), c.expected.index());
    if (outcome.index() == 0)
        EXPECT_EQ(std::get<Entries>(outcome), std::get<Entries>(c.expected));
    else
        EXPECT_EQ(std::get<PE>(outcome), std::get<PE>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(NameExtractor, NameExtractorTables,
    ::testing::Values(
        // A count of 0 never reaches the string storage, which lies past the end here.
        TableCase {"countZero", [] { return BigEndianWriter().u16s({0, 0, 0xFFFF}).data; }, std::nullopt, Entries {}},
        // A record of length 0 is skipped without looking at its string.
        TableCase {"emptyRecordIsSkipped",
            [] { return BigEndianWriter().u16s({0, 1, 0xFFFF}).u16s({3, 1, 0x409, 1, 0, 0xFFFF}).data; }, std::nullopt,
            Entries {}},
        TableCase {"languageTagReferenceKept", [] { return nameTable({{0, 4, 0x8001, 1, utf16("A")}}); }, std::nullopt,
            Entries {{1, 0, 0x8001, "A"}}},
        TableCase {"headerCutShort", [] { return BigEndianWriter().u16s({0, 1}).data; }, std::nullopt, PE::outOfBounds},
        TableCase {"fewerRecordsThanCounted",
            [] {
                Parser::Bytes table = nameTable({{3, 1, 0x409, 1, utf16("A")}});
                table[3] = 2; // count 2, one record
                return table;
            },
            std::nullopt, PE::outOfBounds},
        TableCase {"stringPastTheEnd",
            [] {
                Parser::Bytes table = nameTable({{3, 1, 0x409, 1, utf16("AB")}});
                table.pop_back();
                return table;
            },
            std::nullopt, PE::outOfBounds},
        TableCase {"stringStoragePastTheEnd",
            [] { return BigEndianWriter().u16s({0, 1, 0x4000}).u16s({3, 1, 0x409, 1, 2, 0}).data; }, std::nullopt,
            PE::outOfBounds},
        // One bad record loses the names already decoded.
        TableCase {"badRecordAfterGoodOnes",
            [] { return nameTable({{3, 1, 0x409, 1, utf16("Good")}, {3, 1, 0x409, 2, {0xDC, 0x00}}}); }, std::nullopt,
            PE::couldNotReadString},
        // Records of other name ids are not decoded, so their faults do not matter.
        TableCase {"badRecordOfAnotherNameID",
            [] { return nameTable({{3, 1, 0x409, 1, utf16("Good")}, {3, 1, 0x409, 2, {0xDC, 0x00}}}); }, 1,
            Entries {{1, 3, 0x409, "Good"}}},
        TableCase {"countOf65535WithoutRecords",
            [] { return *testing::sfntFixtureTable("bad-name-count-65535.ttf", "name"); }, std::nullopt,
            PE::outOfBounds},
        // Thousands of records sharing one long string would decode to
        // gigabytes; a table asking for that much text is refused.
        TableCase {"sharedStringsBeyondAnyFont",
            [] {
                const std::uint16_t count = 300;
                BigEndianWriter table;
                table.u16s({0, count, std::uint16_t(6 + 12 * count)});
                for (int i = 0; i < count; ++i)
                    table.u16s({1, 0, 0, 13, 0xFFFF, 0});
                table.data.resize(table.data.size() + 0xFFFF, 'a');
                return table.data;
            },
            std::nullopt, PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyphora
