// The reader over real font files from tests/fixtures/fonts: the sfnt table
// directory, the name records in each of their encodings, and the malformed
// variants, which must end in outOfBounds and never in a crash or a huge
// allocation.

#include "parsing/Parser.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace glyphora {
namespace {

using PE = Parser::ParserError;

Parser::Buffer fontBytes(const std::string& name)
{
    std::string bytes = testing::readFile(testing::fixture("fonts/" + name));
    return std::make_shared<const Parser::Bytes>(bytes.begin(), bytes.end());
}

constexpr std::uint32_t tag(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16
        | std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint8_t(text[3]);
}

struct TableRecord {
    std::uint32_t checksum;
    std::uint32_t offset;
    std::uint32_t length;
};

std::map<std::uint32_t, TableRecord> tableDirectory(Parser& file)
{
    file.seek(4);
    const std::uint16_t numTables = file.readUInt16();
    file.skip(6);
    std::map<std::uint32_t, TableRecord> tables;
    for (int i = 0; i < numTables; ++i) {
        const std::uint32_t tableTag = file.readUInt32();
        TableRecord record {file.readUInt32(), file.readUInt32(), file.readUInt32()};
        tables[tableTag] = record;
    }
    return tables;
}

// The bytes of one table, copied as a table reader receives them.
Parser table(const Parser& file, std::uint32_t tableTag)
{
    Parser cursor = file;
    const TableRecord record = tableDirectory(cursor).at(tableTag);
    Parser at = file.subParser(record.offset);
    return Parser(at.readData(record.length));
}

std::uint32_t tableChecksum(Parser table)
{
    std::uint32_t sum = 0;
    while (table.remaining() >= 4)
        sum += table.readUInt32();
    std::uint32_t last = 0;
    for (int shift = 24; table.remaining() > 0; shift -= 8)
        last |= std::uint32_t(table.readUInt8()) << shift;
    return sum + last;
}

TEST(FixtureFonts, TableChecksumsMatchTheDirectory)
{
    for (const char* name : {"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf", "GlyphoraTestVariable.ttf",
             "GlyphoraTestGSUB-Regular.ttf", "bad-gsub-extension-loop.ttf", "bad-gsub-context-calls-itself.ttf",
             "bad-gsub-record-lookup-index.ttf", "bad-gsub-feature-lookup-index.ttf"}) {
        Parser file(fontBytes(name));
        for (const auto& [tableTag, record] : tableDirectory(file)) {
            if (tableTag == tag("head"))
                continue; // its checksum is taken with checkSumAdjustment zeroed
            Parser at = file.subParser(record.offset);
            EXPECT_EQ(tableChecksum(Parser(at.readData(record.length))), record.checksum) << name << " " << tableTag;
        }
    }
}

struct NameRecord {
    std::uint16_t platform, encoding, language, nameID;
    std::string text;
};

TextEncoding encodingOf(std::uint16_t platform, std::uint16_t encoding)
{
    if (platform == 1)
        return encoding == 0 ? TextEncoding::macOSRoman : encoding == 1 ? TextEncoding::shiftJIS : TextEncoding::utf16;
    if (platform == 3)
        return encoding == 1 ? TextEncoding::utf16BigEndian : encoding == 2 ? TextEncoding::shiftJIS : TextEncoding::utf16;
    return TextEncoding::utf16;
}

std::vector<NameRecord> nameRecords(Parser name)
{
    name.skip(2);
    const std::uint16_t count = name.readUInt16();
    const std::uint16_t stringOffset = name.readUInt16();
    const std::vector<std::uint16_t> fields = name.readUInt16Array(std::int64_t(count) * 6);
    std::vector<NameRecord> records;
    for (std::size_t i = 0; i < fields.size(); i += 6) {
        Parser text = name.subParser(0);
        text.skip(stringOffset);
        text.skip(fields[i + 5]);
        records.push_back({fields[i], fields[i + 1], fields[i + 2], fields[i + 3],
            text.readString(fields[i + 4], encodingOf(fields[i], fields[i + 1]))});
    }
    return records;
}

TEST(FixtureFonts, NameRecordsDecodeInEveryEncoding)
{
    Parser file(fontBytes("GlyphoraTest-Regular.ttf"));
    std::map<std::tuple<int, int, int, int>, std::string> found;
    for (const NameRecord& r : nameRecords(table(file, tag("name"))))
        found[{r.platform, r.encoding, r.language, r.nameID}] = r.text;

    EXPECT_EQ((found[{1, 0, 0, 1}]), "Glyphora Test Café");           // Mac Roman, é = 0x8E
    EXPECT_EQ((found[{3, 1, 0x409, 1}]), "Glyphora Test Café");       // UTF-16 big-endian
    EXPECT_EQ((found[{1, 1, 11, 1}]), "グリフォラ テスト");           // Mac Japanese
    EXPECT_EQ((found[{3, 2, 0x411, 1}]), "グリフォラ");               // Windows Shift JIS
    EXPECT_EQ((found[{0, 3, 0, 4}]), "Glyphora Test Café Unicode");   // Unicode platform
    EXPECT_EQ((found[{3, 1, 0x41F, 4}]), "Glyphora Test Café İtalik");
}

// Reads the format 12 groups of the first such cmap subtable, 12 bytes each.
std::size_t cmapGroupCount(Parser cmap)
{
    cmap.skip(2);
    const std::uint16_t numTables = cmap.readUInt16();
    for (int i = 0; i < numTables; ++i) {
        cmap.skip(4);
        Parser subtable = cmap.subParser(cmap.readUInt32());
        if (subtable.readUInt16() != 12)
            continue;
        subtable.skip(10);
        const std::uint32_t groups = subtable.readUInt32();
        return subtable.readUInt16Array(std::int64_t(groups) * 6).size() / 6;
    }
    return 0;
}

// Reads every table of the directory in full.
std::size_t readAllTables(const Parser& file)
{
    Parser cursor = file;
    std::size_t total = 0;
    for (const auto& [tableTag, record] : tableDirectory(cursor)) {
        Parser at = file.subParser(record.offset);
        total += at.readData(record.length).size();
    }
    return total;
}

struct MalformedCase {
    const char* file;
    std::function<void(const Parser&)> read;
};

class MalformedFonts : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFonts, EndInOutOfBoundsWhileTheGoodFontReads)
{
    const MalformedCase& c = GetParam();
    Parser good(fontBytes("GlyphoraTest-Regular.ttf"));
    EXPECT_NO_THROW(c.read(good));
    Parser bad(fontBytes(c.file));
    try {
        c.read(bad);
        ADD_FAILURE() << c.file << " was read without an error";
    } catch (const Error<PE>& error) {
        EXPECT_EQ(error.code, PE::outOfBounds);
    }
}

INSTANTIATE_TEST_SUITE_P(FixtureFonts, MalformedFonts,
    ::testing::Values(
        MalformedCase {"bad-truncated-header.ttf", [](const Parser& f) { readAllTables(f); }},
        MalformedCase {"bad-truncated-directory.ttf", [](const Parser& f) { readAllTables(f); }},
        MalformedCase {"bad-truncated-data.ttf", [](const Parser& f) { readAllTables(f); }},
        MalformedCase {"bad-table-offset-past-end.ttf", [](const Parser& f) { readAllTables(f); }},
        MalformedCase {"bad-name-count-65535.ttf", [](const Parser& f) { nameRecords(table(f, tag("name"))); }},
        MalformedCase {"bad-cmap12-huge-groups.ttf", [](const Parser& f) { cmapGroupCount(table(f, tag("cmap"))); }}),
    [](const auto& info) {
        std::string name = info.param.file;
        name = name.substr(4, name.find('.') - 4);
        std::erase(name, '-');
        return name;
    });

TEST(FixtureFonts, CollectionHeaderListsBothFaces)
{
    Parser file(fontBytes("GlyphoraTest.ttc"));
    EXPECT_EQ(file.readUInt32(), tag("ttcf"));
    file.skip(4);
    auto faces = file.readOffsetArray(0, 4, std::optional<std::uint16_t>(file.readUInt32()),
        [](Parser& face, std::int64_t) { return face.readUInt32(); });
    EXPECT_EQ(faces, (std::vector<std::uint32_t> {0x00010000, 0x00010000}));
}

} // namespace
} // namespace glyphora
