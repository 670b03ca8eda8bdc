// The 'cmap' reader: encoding records, the choice of one Unicode subtable,
// the format 4, 6, 12 and 13 decoders, and what malformed subtables give.

#include "parsing/GlyphExtractor.h"
#include "platform/facilities/fonts/FontFace.h"

#include "LogLines.h"
#include "TableBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

namespace glyphora {
namespace {

using CharGlyph = GlyphExtractor::CharGlyph;
using CmapSubtable = GlyphExtractor::CmapSubtable;
using Platform = CmapSubtable::Platform;
using Format = CmapSubtable::Format;
using PE = Parser::ParserError;
using Pairs = std::vector<CharGlyph>;
using testing::TableWriter;
using testing::fixtureGlyphCount;
using testing::fixtureTable;
using testing::tableTag;

std::optional<PE> errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error<PE>& error) {
        return error.code;
    }
    return std::nullopt;
}

Parser::Buffer cmapOf(const std::string& font) { return fixtureTable(font, tableTag("cmap")); }

// ---- subtable writers ----------------------------------------------------------

struct Segment {
    std::uint16_t start, end, idDelta;
    // Where this segment's glyph ids start in the glyph id array; nothing
    // for idRangeOffset 0. `rawRangeOffset` overrides the computed offset.
    std::optional<int> glyphArrayIndex = std::nullopt;
    std::optional<std::uint16_t> rawRangeOffset = std::nullopt;
};

// A format 4 subtable of the segments plus the terminating 0xFFFF segment.
Parser::Bytes format4(const std::vector<Segment>& segments, const std::vector<std::uint16_t>& glyphIdArray = {})
{
    const int n = static_cast<int>(segments.size()) + 1;
    TableWriter w;
    w.u16(4).u16(0).u16(0).u16(2 * n).u16(0).u16(0).u16(0);
    for (const Segment& s : segments)
        w.u16(s.end);
    w.u16(0xFFFF).u16(0); // terminating end code, reserved pad
    for (const Segment& s : segments)
        w.u16(s.start);
    w.u16(0xFFFF);
    for (const Segment& s : segments)
        w.u16(s.idDelta);
    w.u16(1);
    for (int i = 0; i < n - 1; ++i) {
        const Segment& s = segments[static_cast<std::size_t>(i)];
        // From segment i's own entry to the glyph id array: the rest of the
        // idRangeOffset array, then the array index.
        const std::uint16_t offset = s.rawRangeOffset ? *s.rawRangeOffset
            : s.glyphArrayIndex                      ? std::uint16_t(2 * (n - i) + 2 * *s.glyphArrayIndex)
                                                     : std::uint16_t(0);
        w.u16(offset);
    }
    w.u16(0);
    for (std::uint16_t glyph : glyphIdArray)
        w.u16(glyph);
    return w.bytes();
}

Parser::Bytes format6(std::uint16_t firstCode, const std::vector<std::uint16_t>& glyphs)
{
    TableWriter w;
    w.u16(6).u16(10 + 2 * glyphs.size()).u16(0).u16(firstCode).u16(glyphs.size());
    for (std::uint16_t glyph : glyphs)
        w.u16(glyph);
    return w.bytes();
}

struct Group {
    std::uint32_t start, end, glyph;
};

// Format 12 groups, or with `format` 13 the same groups of one glyph each.
Parser::Bytes format12(const std::vector<Group>& groups, std::optional<std::uint32_t> numGroups = std::nullopt,
    std::uint16_t format = 12)
{
    TableWriter w;
    w.u16(format).u16(0).u32(16 + 12 * groups.size()).u32(0).u32(numGroups.value_or(groups.size()));
    for (const Group& g : groups)
        w.u32(g.start).u32(g.end).u32(g.glyph);
    return w.bytes();
}

Parser::Bytes format13(const std::vector<Group>& groups, std::optional<std::uint32_t> numGroups = std::nullopt)
{
    return format12(groups, numGroups, 13);
}

// A format 0 or 14 subtable, which the reader lists but never decodes.
Parser::Bytes otherFormat(std::uint16_t format) { return TableWriter().u16(format).u32(0).u32(0).bytes(); }

struct Record {
    std::uint16_t platform, encoding;
    Parser::Bytes subtable;
};

// A version 0 'cmap' table with one subtable per record, in record order.
Parser::Buffer cmapTable(const std::vector<Record>& records)
{
    TableWriter w;
    w.u16(0).u16(records.size());
    std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(records.size());
    for (const Record& r : records) {
        w.u16(r.platform).u16(r.encoding).u32(offset);
        offset += static_cast<std::uint32_t>(r.subtable.size());
    }
    for (const Record& r : records)
        w.append(r.subtable);
    return w.buffer();
}

Pairs decode(Pairs (*reader)(Parser&), const Parser::Bytes& subtable)
{
    Parser parser(subtable);
    return reader(parser);
}

// ---- fixture fonts ---------------------------------------------------------------

TEST(Cmap, FixtureEncodingRecordsInTableOrder)
{
    Parser cmap(cmapOf("GlyphoraTest-Regular.ttf"));
    const std::vector<CmapSubtable> records = GlyphExtractor::readCmapSubtables(cmap);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].platform, Platform::unicode);
    EXPECT_EQ(records[0].encodingID, 3);
    EXPECT_EQ(records[0].format, Format::format4);
    EXPECT_EQ(records[1].format, Format::format14);
    EXPECT_EQ(records[2].platform, Platform::windows);
    EXPECT_EQ(records[2].encodingID, 1);
    EXPECT_EQ(records[2].offset, records[0].offset); // one subtable shared by two records
    EXPECT_EQ(records[3].encodingID, 10);
    EXPECT_EQ(records[3].format, Format::format12);
}

struct FixtureCase {
    const char* name;
    const char* font;
    Pairs pairs;
};

class CmapFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(CmapFixtures, PairsOfThePreferredSubtable)
{
    const FixtureCase& c = GetParam();
    EXPECT_EQ(GlyphExtractor::readCmap(cmapOf(c.font), fixtureGlyphCount(c.font)), c.pairs);
}

INSTANTIATE_TEST_SUITE_P(Cmap, CmapFixtures,
    ::testing::Values(
        // Format 12 (3,10) wins over format 4 and is the only one with U+1F600.
        FixtureCase {"trueTypeFormat12", "GlyphoraTest-Regular.ttf",
            {{0x20, 1}, {0x41, 2}, {0x42, 3}, {0x43, 4}, {0x44, 5}, {0x45, 6}, {0x46, 7}, {0x61, 8}, {0x65, 9},
                {0x66, 10}, {0x69, 11}, {0xE9, 18}, {0x301, 17}, {0x1F600, 19}}},
        FixtureCase {"cffFormat4", "GlyphoraTestCFF-Regular.otf",
            {{0x20, 1}, {0x31, 5}, {0x41, 2}, {0x42, 3}, {0x61, 4}, {0x2605, 7}}},
        FixtureCase {"variableFormat4", "GlyphoraTestVariable.ttf", {{0x20, 1}, {0x41, 2}, {0x42, 3}}},
        // Windows symbol (3,0) alone: no Unicode map.
        FixtureCase {"symbolOnly", "GlyphoraTestSymbol-Regular.ttf", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cmap, FixtureFormat4AgreesWithFormat12OnTheBasicPlane)
{
    const Parser::Buffer cmap = cmapOf("GlyphoraTest-Regular.ttf");
    Parser parser(cmap);
    const std::vector<CmapSubtable> records = GlyphExtractor::readCmapSubtables(parser);
    Parser format4Subtable = parser.subParser(records[2].offset);
    Parser format12Subtable = parser.subParser(records[3].offset);
    Pairs bmp = GlyphExtractor::readFormat12(format12Subtable);
    std::erase_if(bmp, [](const CharGlyph& p) { return p.character > 0xFFFF; });
    EXPECT_EQ(GlyphExtractor::readFormat4(format4Subtable), bmp);
}

// The characters this reader finds in a face are the ones the face itself
// maps (FreeType's reading), glyph for glyph: symbol maps, format 13,
// variation sequences and every record order of the fixtures included.
TEST(Cmap, FixtureFacesMapTheCharactersTheirFaceMaps)
{
    std::vector<std::filesystem::path> fonts;
    for (const auto& entry : std::filesystem::directory_iterator(testing::fixture("fonts"))) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("bad-") && !name.ends_with(".json"))
            fonts.push_back(entry.path());
    }
    std::sort(fonts.begin(), fonts.end());
    ASSERT_FALSE(fonts.empty());
    for (const std::filesystem::path& path : fonts) {
        for (int index = 0; index < FontFace::faceCount(path); ++index) {
            const FontFace face(path, index);
            const std::string which = path.filename().string() + " face " + std::to_string(index);
            std::optional<Parser::Bytes> cmap = face.copyTable(FontFace::tag("cmap"));
            const Pairs pairs = GlyphExtractor::readCmap(
                cmap ? std::make_shared<const Parser::Bytes>(std::move(*cmap)) : nullptr, face.glyphCount());
            std::size_t differing = 0;
            for (const CharGlyph& pair : pairs)
                differing += face.glyphForCharacter(pair.character) != std::optional<unsigned>(pair.glyph);
            std::size_t mapped = 0;
            for (char32_t character = 0; character <= 0x10FFFF; ++character)
                mapped += face.glyphForCharacter(character).has_value();
            EXPECT_EQ(differing, 0u) << which;
            EXPECT_EQ(mapped, pairs.size()) << which;
        }
    }
}

TEST(Cmap, GlyphCountDropsGlyphsItDoesNotHave)
{
    const Pairs pairs = GlyphExtractor::readCmap(cmapOf("GlyphoraTest-Regular.ttf"), 4);
    EXPECT_EQ(pairs, (Pairs {{0x20, 1}, {0x41, 2}, {0x42, 3}}));
    EXPECT_TRUE(GlyphExtractor::readCmap(cmapOf("GlyphoraTest-Regular.ttf"), 0).empty());
}

TEST(Cmap, HugeGroupCountFailsWithoutReadingOrAllocating)
{
    const Parser::Buffer cmap = cmapOf("bad-cmap12-huge-groups.ttf");
    EXPECT_EQ(errorOf([&] { GlyphExtractor::readCmap(cmap, 20); }), PE::outOfBounds);
    EXPECT_EQ(errorOf([&] { GlyphExtractor::glyphMap(cmap, 20); }), PE::outOfBounds);
}

TEST(Cmap, NoTableGivesNothing)
{
    EXPECT_TRUE(GlyphExtractor::readCmap(nullptr, 100).empty());
    EXPECT_TRUE(GlyphExtractor::glyphMap(nullptr, 100).empty());
}

// ---- encoding records ------------------------------------------------------------

TEST(Cmap, RecordsOfUnknownPlatformOrFormatAreSkipped)
{
    const Parser::Buffer cmap = cmapTable({
        {3, 1, otherFormat(3)},
        {5, 0, format6(0x41, {1})},
        {1, 0, otherFormat(0)},
        {0, 5, otherFormat(14)},
        {4, 7, otherFormat(13)},
    });
    Parser parser(cmap);
    const std::vector<CmapSubtable> records = GlyphExtractor::readCmapSubtables(parser);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].platform, Platform::macintosh);
    EXPECT_EQ(records[0].format, Format::format0);
    EXPECT_EQ(records[1].format, Format::format14);
    EXPECT_EQ(records[2].platform, Platform::custom);
    EXPECT_EQ(records[2].encodingID, 7);
}

TEST(Cmap, RawValuesOfPlatformAndFormat)
{
    EXPECT_EQ(CmapSubtable::platformOf(4), Platform::custom);
    EXPECT_EQ(CmapSubtable::platformOf(5), std::nullopt);
    for (std::uint16_t format : {0, 2, 4, 6, 8, 10, 12, 13, 14})
        EXPECT_EQ(static_cast<std::uint16_t>(*CmapSubtable::formatOf(format)), format);
    for (std::uint16_t format : {1, 3, 5, 7, 9, 11, 15, 0xFFFF})
        EXPECT_EQ(CmapSubtable::formatOf(format), std::nullopt) << format;
}

struct TableCase {
    const char* name;
    Parser::Bytes table;
    std::optional<PE> error; // for readCmap; nothing: an empty list
};

class CmapTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(CmapTables, EmptyOrUnreadable)
{
    const TableCase& c = GetParam();
    const auto table = std::make_shared<const Parser::Bytes>(c.table);
    const testing::LogCapture log;
    if (c.error) {
        EXPECT_EQ(errorOf([&] { GlyphExtractor::readCmap(table, 100); }), c.error);
    } else {
        EXPECT_EQ(GlyphExtractor::readCmap(table, 100), Pairs {});
    }
    // Only an unknown version is worth a line.
    const bool unknownVersion = std::string_view(c.name) == "version1";
    EXPECT_EQ(log.count("Unsupported cmap version, 1"), unknownVersion ? 1u : 0u);
    EXPECT_EQ(log.lines().size(), unknownVersion ? 1u : 0u);
}

Parser::Bytes withRecordOffset(std::uint32_t offset)
{
    return TableWriter().u16(0).u16(1).u16(3).u16(1).u32(offset).u16(4).bytes();
}

INSTANTIATE_TEST_SUITE_P(Cmap, CmapTables,
    ::testing::Values(
        TableCase {"version1", TableWriter().u16(1).u16(1).u16(3).u16(1).u32(12).append(format6(0x41, {1})).bytes(),
            std::nullopt},
        TableCase {"noRecords", TableWriter().u16(0).u16(0).bytes(), std::nullopt},
        TableCase {"emptyTable", {}, PE::outOfBounds},
        TableCase {"recordsCutOff", TableWriter().u16(0).u16(2).u16(3).u16(1).u32(20).bytes(), PE::outOfBounds},
        // The subtable's format must fit: 14 bytes leave one byte at offset 13.
        TableCase {"formatOneByteShort", withRecordOffset(13), PE::outOfBounds},
        TableCase {"offsetPastTheEnd", withRecordOffset(0xFFFFFFF0), PE::outOfBounds},
        TableCase {"formatFitsButSubtableDoesNot", withRecordOffset(12), PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- choosing the subtable ---------------------------------------------------------

// Each record's subtable maps U+0041 to a glyph of its own (its position + 1),
// so the pairs show which record was decoded.
Parser::Bytes mapsAToGlyph(Format format, std::uint16_t glyph)
{
    switch (format) {
    case Format::format4: return format4({{0x41, 0x41, std::uint16_t(glyph - 0x41)}});
    case Format::format6: return format6(0x41, {glyph});
    case Format::format12: return format12({{0x41, 0x41, glyph}});
    case Format::format13: return format13({{0x41, 0x41, glyph}});
    default: return otherFormat(static_cast<std::uint16_t>(format));
    }
}

struct ChoiceCase {
    const char* name;
    std::vector<std::tuple<std::uint16_t, std::uint16_t, Format>> records;
    std::optional<std::uint16_t> chosen; // position of the decoded record; nothing: no pairs
};

class CmapChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CmapChoice, DecodesOnlyThePreferredRecord)
{
    const ChoiceCase& c = GetParam();
    std::vector<Record> records;
    for (const auto& [platform, encoding, format] : c.records)
        records.push_back({platform, encoding, mapsAToGlyph(format, std::uint16_t(records.size() + 1))});
    const Pairs expected = c.chosen ? Pairs {{0x41, std::uint32_t(*c.chosen + 1)}} : Pairs {};
    EXPECT_EQ(GlyphExtractor::readCmap(cmapTable(records), 100), expected);
}

// The record FreeType gives the face as its Unicode map: the last full
// repertoire one, (3,10) or (0,4), else the last of the others.
INSTANTIATE_TEST_SUITE_P(Cmap, CmapChoice,
    ::testing::Values(
        ChoiceCase {"fullRepertoireBeatsBmp", {{3, 1, Format::format4}, {3, 10, Format::format12}}, 1},
        ChoiceCase {"fullRepertoireBeatsALaterBmp", {{3, 10, Format::format12}, {3, 1, Format::format4}}, 0},
        ChoiceCase {"lastOfTwoFullRepertoires", {{3, 10, Format::format12}, {0, 4, Format::format12}}, 1},
        ChoiceCase {"lastOfTwoBmps", {{0, 3, Format::format4}, {3, 1, Format::format4}}, 1},
        ChoiceCase {"lastOfTwoEqualRecords", {{3, 1, Format::format4}, {3, 1, Format::format4}}, 1},
        ChoiceCase {"lastWhateverItsFormat", {{0, 3, Format::format6}, {3, 1, Format::format4}}, 1},
        ChoiceCase {"format13", {{3, 1, Format::format4}, {3, 10, Format::format13}}, 1},
        ChoiceCase {"unicodeFullRepertoire", {{0, 6, Format::format13}}, 0},
        ChoiceCase {"unicodeEncoding4", {{0, 4, Format::format12}}, 0},
        ChoiceCase {"iso", {{2, 1, Format::format4}}, 0},
        // A symbol map's codes are not characters.
        ChoiceCase {"symbolAfterBmp", {{3, 1, Format::format4}, {3, 0, Format::format4}}, 0},
        ChoiceCase {"symbolAlone", {{3, 0, Format::format4}}, std::nullopt},
        // Variation sequences are no map, even as the last Unicode record.
        ChoiceCase {"variationSequencesLast", {{0, 3, Format::format4}, {0, 5, Format::format14}}, 0},
        ChoiceCase {"onlyFormats0And14", {{1, 0, Format::format0}, {0, 5, Format::format14}}, std::nullopt},
        ChoiceCase {"windowsShiftJIS", {{3, 2, Format::format4}}, std::nullopt},
        ChoiceCase {"macintoshRoman", {{1, 0, Format::format6}}, std::nullopt},
        ChoiceCase {"customPlatform", {{4, 0, Format::format12}}, std::nullopt},
        ChoiceCase {"ignoredRecordsDoNotWin", {{3, 1, Format::format4}, {1, 0, Format::format12}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- format 4 --------------------------------------------------------------------

struct Format4Case {
    const char* name;
    Parser::Bytes subtable;
    std::optional<Pairs> pairs; // nothing: outOfBounds
};

class CmapFormat4 : public ::testing::TestWithParam<Format4Case> {};

TEST_P(CmapFormat4, Decodes)
{
    const Format4Case& c = GetParam();
    if (c.pairs) {
        EXPECT_EQ(decode(GlyphExtractor::readFormat4, c.subtable), *c.pairs);
    } else {
        EXPECT_EQ(errorOf([&] { decode(GlyphExtractor::readFormat4, c.subtable); }), PE::outOfBounds);
    }
}

Parser::Bytes format4WithSegCountX2(std::uint16_t segCountX2)
{
    return TableWriter().u16(4).u16(0).u16(0).u16(segCountX2).u16(0).u16(0).u16(0).u16s({0x50, 0xFFFF, 0}).bytes();
}

Parser::Bytes truncated(Parser::Bytes bytes, std::size_t by)
{
    bytes.resize(bytes.size() - by);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Cmap, CmapFormat4,
    ::testing::Values(
        Format4Case {"onlyTheTerminatingSegment", format4({}), Pairs {}},
        Format4Case {"segCountX2Zero", format4WithSegCountX2(0), Pairs {}},
        Format4Case {"segCountX2One", format4WithSegCountX2(1), Pairs {}},
        Format4Case {"deltaWrapsBelowZero", format4({{0x41, 0x43, 0xFFFF}}), Pairs {{0x41, 0x40}, {0x42, 0x41}, {0x43, 0x42}}},
        Format4Case {"deltaReachingZeroIsKept", format4({{0xFFF0, 0xFFF1, 0x10}}), Pairs {{0xFFF0, 0}, {0xFFF1, 1}}},
        Format4Case {"segmentsInOrder", format4({{0x20, 0x20, std::uint16_t(1 - 0x20)}, {0x61, 0x62, std::uint16_t(5 - 0x61)}}),
            Pairs {{0x20, 1}, {0x61, 5}, {0x62, 6}}},
        Format4Case {"glyphIdArray", format4({{0x61, 0x63, 0, 0}}, {5, 0, 7}), Pairs {{0x61, 5}, {0x63, 7}}},
        Format4Case {"glyphIdArrayWithDelta", format4({{0x61, 0x62, 0xFFFF, 1}}, {9, 3, 4}), Pairs {{0x61, 2}, {0x62, 3}}},
        Format4Case {"glyphIdArrayOfSecondSegment",
            format4({{0x30, 0x31, 0, 0}, {0x41, 0x42, 0, 2}}, {10, 11, 20, 21}),
            Pairs {{0x30, 10}, {0x31, 11}, {0x41, 20}, {0x42, 21}}},
        Format4Case {"glyphIdArrayPastTheEnd", format4({{0x61, 0x63, 0, 0}}, {5, 6}), std::nullopt},
        Format4Case {"rangeOffsetFarPastTheEnd", format4({{0x61, 0x61, 0, std::nullopt, 0xFFFE}}), std::nullopt},
        Format4Case {"reversedSegmentSkipped", format4({{0x45, 0x41, 0}, {0x61, 0x61, 1}}), Pairs {{0x61, 0x62}}},
        Format4Case {"overlapListsEachCodeOnce", format4({{0x41, 0x45, 1}, {0x43, 0x47, 100}}),
            Pairs {{0x41, 0x42}, {0x42, 0x43}, {0x43, 0x44}, {0x44, 0x45}, {0x45, 0x46}, {0x46, 0xAA}, {0x47, 0xAB}}},
        Format4Case {"laterSegmentCoveringAnEarlierOne", format4({{0x43, 0x43, 0}, {0x41, 0x45, 1}}),
            Pairs {{0x43, 0x43}, {0x41, 0x42}, {0x42, 0x43}, {0x44, 0x45}, {0x45, 0x46}}},
        Format4Case {"arraysCutOff", truncated(format4({{0x41, 0x42, 0}, {0x50, 0x51, 0}}), 6), std::nullopt},
        Format4Case {"headerCutOff", TableWriter().u16(4).u16(0).u16(0).bytes(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// 32,767 segments that each span the whole plane would list two billion
// pairs; each code is listed once instead.
TEST(Cmap, OverlappingFullPlaneSegmentsStayWithinOneListing)
{
    std::vector<Segment> segments(32766, Segment {0, 0xFFFE, 1});
    const Pairs pairs = decode(GlyphExtractor::readFormat4, format4(segments));
    ASSERT_EQ(pairs.size(), 0xFFFFu);
    EXPECT_EQ(pairs.front(), (CharGlyph {0, 1}));
    EXPECT_EQ(pairs.back(), (CharGlyph {0xFFFE, 0xFFFF}));
}

// ---- format 6 --------------------------------------------------------------------

struct Format6Case {
    const char* name;
    Parser::Bytes subtable;
    std::optional<Pairs> pairs;
};

class CmapFormat6 : public ::testing::TestWithParam<Format6Case> {};

TEST_P(CmapFormat6, Decodes)
{
    const Format6Case& c = GetParam();
    if (c.pairs) {
        EXPECT_EQ(decode(GlyphExtractor::readFormat6, c.subtable), *c.pairs);
    } else {
        EXPECT_EQ(errorOf([&] { decode(GlyphExtractor::readFormat6, c.subtable); }), PE::outOfBounds);
    }
}

INSTANTIATE_TEST_SUITE_P(Cmap, CmapFormat6,
    ::testing::Values(
        Format6Case {"consecutiveCodes", format6(0x30, {3, 0, 4}), Pairs {{0x30, 3}, {0x31, 0}, {0x32, 4}}},
        Format6Case {"noEntries", format6(0x30, {}), Pairs {}},
        Format6Case {"codesPastFFFFAreDropped", format6(0xFFFE, {1, 2, 3, 4}), Pairs {{0xFFFE, 1}, {0xFFFF, 2}}},
        Format6Case {"entriesCutOff", truncated(format6(0x30, {1, 2, 3}), 1), std::nullopt},
        Format6Case {"hugeEntryCount", TableWriter().u16(6).u16(0).u16(0).u16(0).u16(0xFFFF).u16(1).bytes(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- formats 12 and 13 ------------------------------------------------------------

struct GroupCase {
    const char* name;
    Pairs (*reader)(Parser&);
    Parser::Bytes subtable;
    std::optional<Pairs> pairs;
};

class CmapGroups : public ::testing::TestWithParam<GroupCase> {};

constexpr auto read12 = GlyphExtractor::readFormat12;
constexpr auto read13 = GlyphExtractor::readFormat13;

TEST_P(CmapGroups, Decode)
{
    const GroupCase& c = GetParam();
    if (c.pairs) {
        EXPECT_EQ(decode(c.reader, c.subtable), *c.pairs);
    } else {
        EXPECT_EQ(errorOf([&] { decode(c.reader, c.subtable); }), PE::outOfBounds);
    }
}

INSTANTIATE_TEST_SUITE_P(Cmap, CmapGroups,
    ::testing::Values(
        GroupCase {"format12GroupsInOrder", read12, format12({{0x41, 0x42, 5}, {0x1F600, 0x1F602, 40}}),
            Pairs {{0x41, 5}, {0x42, 6}, {0x1F600, 40}, {0x1F601, 41}, {0x1F602, 42}}},
        GroupCase {"format12NoGroups", read12, format12({}), Pairs {}},
        GroupCase {"format12ReversedGroupSkipped", read12, format12({{0x50, 0x41, 1}, {0x61, 0x61, 9}}),
            Pairs {{0x61, 9}}},
        GroupCase {"format12GlyphOverflowSkipped", read12, format12({{0x41, 0x43, 0xFFFFFFFE}, {0x61, 0x61, 9}}),
            Pairs {{0x61, 9}}},
        GroupCase {"format12LastGlyphExactlyFits", read12, format12({{0x41, 0x42, 0xFFFFFFFE}}),
            Pairs {{0x41, 0xFFFFFFFE}, {0x42, 0xFFFFFFFF}}},
        GroupCase {"format12ClampedToTheLastScalar", read12, format12({{0x10FFFE, 0xFFFFFFFF, 1}}),
            Pairs {{0x10FFFE, 1}, {0x10FFFF, 2}}},
        GroupCase {"format12GroupBeyondUnicodeSkipped", read12, format12({{0x110000, 0x110005, 1}, {0x41, 0x41, 2}}),
            Pairs {{0x41, 2}}},
        GroupCase {"format12OverlapListsEachCodeOnce", read12, format12({{0x41, 0x43, 1}, {0x40, 0x44, 10}}),
            Pairs {{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x40, 10}, {0x44, 14}}},
        GroupCase {"format12HugeGroupCount", read12, format12({{0x41, 0x41, 1}}, 0xFFFFFFFF), std::nullopt},
        GroupCase {"format12OneGroupMoreThanStored", read12, format12({{0x41, 0x41, 1}}, 2), std::nullopt},
        GroupCase {"format12GroupCutOff", read12, truncated(format12({{0x41, 0x41, 1}}), 2), std::nullopt},
        GroupCase {"format13EveryCodeOfAGroupToItsGlyph", read13, format13({{0x41, 0x43, 5}, {0x1F600, 0x1F601, 40}}),
            Pairs {{0x41, 5}, {0x42, 5}, {0x43, 5}, {0x1F600, 40}, {0x1F601, 40}}},
        GroupCase {"format13NoGroups", read13, format13({}), Pairs {}},
        GroupCase {"format13ReversedGroupSkipped", read13, format13({{0x50, 0x41, 1}, {0x61, 0x61, 9}}),
            Pairs {{0x61, 9}}},
        // One glyph for every code: no glyph id to run past 0xFFFFFFFF.
        GroupCase {"format13LargestGlyph", read13, format13({{0x41, 0x42, 0xFFFFFFFF}}),
            Pairs {{0x41, 0xFFFFFFFF}, {0x42, 0xFFFFFFFF}}},
        GroupCase {"format13ClampedToTheLastScalar", read13, format13({{0x10FFFE, 0xFFFFFFFF, 1}}),
            Pairs {{0x10FFFE, 1}, {0x10FFFF, 1}}},
        GroupCase {"format13OverlapListsEachCodeOnce", read13, format13({{0x41, 0x42, 1}, {0x40, 0x43, 2}}),
            Pairs {{0x41, 1}, {0x42, 1}, {0x40, 2}, {0x43, 2}}},
        GroupCase {"format13HugeGroupCount", read13, format13({{0x41, 0x41, 1}}, 0xFFFFFFFF), std::nullopt},
        GroupCase {"format13GroupCutOff", read13, truncated(format13({{0x41, 0x41, 1}}), 2), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Groups spanning the whole 32-bit code space, again and again: the list
// holds each Unicode code point once.
TEST(Cmap, FullRangeGroupsStayWithinUnicode)
{
    const Pairs pairs = decode(read12, format12(std::vector<Group>(2000, Group {0, 0xFFFFFFFF, 0})));
    ASSERT_EQ(pairs.size(), 0x110000u);
    EXPECT_EQ(pairs.back(), (CharGlyph {0x10FFFF, 0x10FFFF}));
}

// ---- glyph map -------------------------------------------------------------------

TEST(Cmap, GlyphMapListsEveryCharacterOfAGlyphInOrder)
{
    // U+0391 and U+0041 share glyph 5; U+0042 has glyph 6.
    const Parser::Buffer cmap = cmapTable({{3, 1,
        format4({{0x41, 0x42, std::uint16_t(5 - 0x41)}, {0x391, 0x391, std::uint16_t(5 - 0x391)}})}});
    const GlyphExtractor::GlyphMap map = GlyphExtractor::glyphMap(cmap, 10);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(5), (Pairs {{0x41, 5}, {0x391, 5}}));
    EXPECT_EQ(map.at(6), (Pairs {{0x42, 6}}));
}

TEST(Cmap, FixtureGlyphMapHasOneEntryPerMappedGlyph)
{
    const GlyphExtractor::GlyphMap map =
        GlyphExtractor::glyphMap(cmapOf("GlyphoraTest-Regular.ttf"), fixtureGlyphCount("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(map.size(), 14u);
    EXPECT_EQ(map.at(19), (Pairs {{0x1F600, 19}}));
    EXPECT_FALSE(map.contains(0));
}

} // namespace
} // namespace glyphora
