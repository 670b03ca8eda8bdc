// Glyph names: 'post' versions 1, 2.0, 2.5 and others, the CFF Top DICT and
// charsets, the choice between the two sources, and what malformed tables give.

#include "parsing/GlyphExtractor.h"
#include "parsing/StandardGlyphNames.h"

#include "LogLines.h"
#include "TableBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyphora {
namespace {

using Bytes = Parser::Bytes;
using Names = std::vector<std::string>;
using Op = Parser::TopDICTOperator;
using PE = Parser::ParserError;
using testing::TableWriter;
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

// A name list, or the error that reading it threw.
struct Outcome {
    std::optional<Names> names;
    std::optional<PE> error;
};

Outcome outcomeOf(const std::function<Names()>& read)
{
    try {
        return {read(), std::nullopt};
    } catch (const Error<PE>& error) {
        return {std::nullopt, error.code};
    }
}

// ---- 'post' ----------------------------------------------------------------------

// A 'post' header of the version with zeroed fields, then `body`.
Bytes postTable(std::uint16_t major, std::uint16_t minor, const Bytes& body = {})
{
    TableWriter w;
    w.u16(major).u16(minor).u32(0).u16(0).u16(0);
    for (int i = 0; i < 5; ++i)
        w.u32(0);
    return w.append(body).bytes();
}

Bytes version2Body(const std::vector<std::uint32_t>& indices, const std::vector<std::string>& names)
{
    TableWriter w;
    w.u16(indices.size());
    for (std::uint32_t index : indices)
        w.u16(index);
    for (const std::string& name : names)
        w.u8(name.size()).text(name);
    return w.bytes();
}

Bytes version25Body(const std::vector<int>& offsets)
{
    TableWriter w;
    w.u16(offsets.size());
    for (int offset : offsets)
        w.u8(static_cast<std::uint8_t>(offset));
    return w.bytes();
}

struct PostCase {
    const char* name;
    Bytes table;
    std::optional<Names> names; // nothing: `error`
    std::optional<PE> error = std::nullopt;
};

class PostNames : public ::testing::TestWithParam<PostCase> {};

TEST_P(PostNames, ReadsNamesOrFails)
{
    const PostCase& c = GetParam();
    const Outcome outcome = outcomeOf([&] {
        return GlyphExtractor::readPostNames(std::make_shared<const Bytes>(c.table));
    });
    EXPECT_EQ(outcome.names, c.names);
    EXPECT_EQ(outcome.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(GlyphNames, PostNames,
    ::testing::Values(
        PostCase {"version2StandardAndOwnNames", postTable(2, 0, version2Body({0, 3, 258, 259, 36}, {"foo", "bar"})),
            Names {".notdef", "space", "foo", "bar", "A"}},
        PostCase {"version2OwnNameTwice", postTable(2, 0, version2Body({258, 258}, {"x"})), Names {"x", "x"}},
        PostCase {"version2NoGlyphs", postTable(2, 0, version2Body({}, {})), Names {}},
        PostCase {"version2UTF8Name", postTable(2, 0, version2Body({258}, {"caf\xC3\xA9"})), Names {"caf\xC3\xA9"}},
        PostCase {"version2EmptyOwnName", postTable(2, 0, version2Body({258, 259}, {"", "b"})), Names {"", "b"}},
        // A glyph whose index has no stored name ends the list there.
        PostCase {"version2IndexPastTheNames", postTable(2, 0, version2Body({0, 260, 3}, {"only"})), Names {".notdef"}},
        PostCase {"version2IndexMaximum", postTable(2, 0, version2Body({3, 0xFFFF}, {})), Names {"space"}},
        PostCase {"version2NameNotUTF8", postTable(2, 0, version2Body({258}, {"caf\xE9"})), std::nullopt,
            PE::couldNotReadString},
        PostCase {"version2NameRunsPastTheEnd", postTable(2, 0, TableWriter().u16(1).u16(258).u8(5).text("ab").bytes()),
            std::nullopt, PE::outOfBounds},
        PostCase {"version2IndicesCutOff", postTable(2, 0, TableWriter().u16(3).u16(0).u16(1).bytes()), std::nullopt,
            PE::outOfBounds},
        PostCase {"version2HugeGlyphCount", postTable(2, 0, TableWriter().u16(0xFFFF).bytes()), std::nullopt,
            PE::outOfBounds},
        PostCase {"version25Offsets", postTable(2, 0x5000, version25Body({0, 0, 0, 0, -1, 2})),
            Names {".notdef", ".null", "nonmarkingreturn", "space", "space", "dollar"}},
        PostCase {"version25NoGlyphs", postTable(2, 0x5000, version25Body({})), Names {}},
        PostCase {"version25OtherMinor", postTable(2, 1, version25Body({3})), Names {"space"}},
        PostCase {"version25IndexBelowZero", postTable(2, 0x5000, version25Body({0, -2, 0})), Names {".notdef"}},
        PostCase {"version25LargestOffset", postTable(2, 0x5000, version25Body({0, 127})), Names {".notdef", "ucircumflex"}},
        PostCase {"version25OffsetsCutOff", postTable(2, 0x5000, TableWriter().u16(3).u8(0).bytes()), std::nullopt,
            PE::outOfBounds},
        PostCase {"version3", postTable(3, 0), Names {}},
        PostCase {"version4", postTable(4, 0, TableWriter().u16(0x4142).bytes()), Names {}},
        PostCase {"versionZero", postTable(0, 0x5000), Names {}},
        PostCase {"headerOneByteShort", [] {
            Bytes table = postTable(3, 0);
            table.pop_back();
            return table;
        }(), std::nullopt, PE::outOfBounds},
        PostCase {"emptyTable", {}, std::nullopt, PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphNames, PostVersion1GivesTheStandardNamesWhateverTheGlyphCount)
{
    for (std::uint16_t minor : {0, 0x5000}) {
        const Names names = GlyphExtractor::readPostNames(std::make_shared<const Bytes>(postTable(1, minor)));
        ASSERT_EQ(names.size(), 258u);
        EXPECT_EQ(names[0], ".notdef");
        EXPECT_EQ(names[3], "space");
        EXPECT_EQ(names[36], "A");
        EXPECT_EQ(names[257], "dcroat");
    }
}

TEST(GlyphNames, PostFixtureAndAbsentTable)
{
    EXPECT_EQ(GlyphExtractor::readPostNames(fixtureTable("GlyphoraTest-Regular.ttf", tableTag("post"))),
        (Names {".notdef", "space", "A", "B", "C", "D", "E", "F", "a", "e", "f", "i", "f_i", "A.ss01", "a.alt1",
            "a.alt2", "i.TRK", "acutecomb", "eacute", "smiley"}));
    EXPECT_EQ(GlyphExtractor::readPostNames(fixtureTable("GlyphoraTestCFF-Regular.otf", tableTag("post"))), Names {});
    EXPECT_EQ(GlyphExtractor::readPostNames(nullptr), Names {});
}

// Glyph i + offset must name a standard glyph: 139 glyphs name themselves,
// then glyph 139 + 127 = 266 lies past the 258 names and ends the list.
TEST(GlyphNames, PostVersion25IndexPastTheStandardNamesEndsTheList)
{
    std::vector<int> offsets(139, 0);
    offsets.push_back(127);
    offsets.push_back(0);
    const Names names = GlyphExtractor::readPostNames(std::make_shared<const Bytes>(postTable(2, 0x5000, version25Body(offsets))));
    ASSERT_EQ(names.size(), 139u);
    EXPECT_EQ(names.back(), StandardGlyphNames::macintosh()[138]);
}

TEST(GlyphNames, Version2MappingOfIndices)
{
    EXPECT_EQ(GlyphExtractor::postGlyphNames({257, 258, 0}, {"own"}), (Names {"dcroat", "own", ".notdef"}));
    EXPECT_EQ(GlyphExtractor::postGlyphNames({258, 1}, {}), Names {});
    EXPECT_EQ(GlyphExtractor::postGlyphNames({}, {"unused"}), Names {});
}

// ---- CFF Top DICT ---------------------------------------------------------------

struct DictCase {
    const char* name;
    Bytes dict;
    std::optional<GlyphExtractor::CFFDict> entries; // nothing: outOfBounds
};

class CFFDicts : public ::testing::TestWithParam<DictCase> {};

TEST_P(CFFDicts, OperatorsTakeTheOperandsBeforeThem)
{
    const DictCase& c = GetParam();
    if (c.entries) {
        EXPECT_EQ(GlyphExtractor::readCFFDict(c.dict), *c.entries);
    } else {
        EXPECT_EQ(errorOf([&] { GlyphExtractor::readCFFDict(c.dict); }), PE::outOfBounds);
    }
}

using Dict = GlyphExtractor::CFFDict;

INSTANTIATE_TEST_SUITE_P(GlyphNames, CFFDicts,
    ::testing::Values(
        DictCase {"operandsOfEachOperator", {139, 140, 247, 0, 28, 0x01, 0x00, 5, 29, 0, 0, 1, 0, 17},
            Dict {{Op::FontBBox, {0, 1, 108, 256}}, {Op::CharStrings, {256}}}},
        DictCase {"escapedOperator", {30, 0x2A, 0x5F, 12, 2, 139, 12, 30},
            Dict {{Op::ItalicAngle, {-1}}, {Op::ROS, {0}}}},
        DictCase {"realNumbersInAMatrix", {30, 0x1C, 0x3F, 139, 139, 30, 0x1C, 0x3F, 139, 139, 12, 7},
            Dict {{Op::FontMatrix, {-1, 0, 0, -1, 0, 0}}}},
        DictCase {"operatorWithoutOperands", {15}, Dict {{Op::Charset, {}}}},
        DictCase {"unknownEscapedOperatorDropsItsOperands", {139, 12, 40, 140, 15}, Dict {{Op::Charset, {1}}}},
        DictCase {"unknownOneByteOperatorDropsItsOperands", {139, 140, 6, 141, 16}, Dict {{Op::Encoding, {2}}}},
        DictCase {"reservedBytesAreSkipped", {140, 22, 27, 31, 255, 15}, Dict {{Op::Charset, {1}}}},
        DictCase {"laterEntryReplacesEarlier", {139, 140, 15, 141, 15}, Dict {{Op::Charset, {2}}}},
        DictCase {"trailingOperandsDropped", {139, 15, 140, 141}, Dict {{Op::Charset, {0}}}},
        DictCase {"empty", {}, Dict {}},
        DictCase {"escapeWithoutSecondByte", {139, 15, 12}, std::nullopt},
        DictCase {"operandCutOff", {28, 0x01}, std::nullopt},
        DictCase {"realWithoutEnd", {30, 0x12}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphNames, FixtureTopDict)
{
    Parser cff(fixtureTable("GlyphoraTestCFF-Regular.otf", tableTag("CFF ")));
    cff.seek(2);
    cff.seek(cff.readUInt8());
    cff.readIndex();
    const std::vector<Bytes> topDicts = cff.readIndex();
    ASSERT_EQ(topDicts.size(), 1u);
    const Dict dict = GlyphExtractor::readCFFDict(topDicts[0]);
    EXPECT_EQ(dict, (Dict {{Op::Version, {394}}, {Op::Notice, {395}}, {Op::FullName, {396}}, {Op::FamilyName, {397}},
                        {Op::Weight, {388}}, {Op::FontBBox, {50, 0, 541, 796}}, {Op::Charset, {177}},
                        {Op::Private, {0, 305}}, {Op::CharStrings, {193}}}));
}

// ---- CFF charset ---------------------------------------------------------------

// A 'CFF ' table: header, Name INDEX, Top DICT INDEX, String INDEX, an empty
// Global Subr INDEX, a CharStrings INDEX of `glyphCount` one-byte glyphs and
// the charset data. The Top DICT holds `topDictPrefix`, then the charset
// operator and CharStrings as asked.
struct CFFFont {
    enum class Charset { none, isoAdobe, expert, expertSubset, custom };

    std::uint8_t major = 1;
    std::uint8_t minor = 0;
    std::vector<std::string> names {"GlyphoraTest"};
    bool hasTopDict = true;
    Bytes topDictPrefix;
    Charset charset = Charset::custom;
    bool hasCharStrings = true;
    std::vector<std::string> strings;
    int glyphCount = 0;
    Bytes charsetData;

    static Bytes index(const std::vector<std::string>& objects)
    {
        TableWriter w;
        w.u16(objects.size());
        if (objects.empty())
            return w.bytes();
        w.u8(1);
        std::uint32_t offset = 1;
        w.u8(offset);
        for (const std::string& object : objects)
            w.u8(offset += static_cast<std::uint32_t>(object.size()));
        for (const std::string& object : objects)
            w.text(object);
        return w.bytes();
    }

    static void longInt(TableWriter& w, std::uint32_t value) { w.u8(29).u32(value); }

    std::string topDict(std::uint32_t charsetOffset, std::uint32_t charStringsOffset) const
    {
        TableWriter w;
        w.append(topDictPrefix);
        switch (charset) {
        case Charset::none: break;
        case Charset::isoAdobe: w.u8(139).u8(15); break;
        case Charset::expert: w.u8(140).u8(15); break;
        case Charset::expertSubset: w.u8(141).u8(15); break;
        case Charset::custom: longInt(w, charsetOffset); w.u8(15); break;
        }
        if (hasCharStrings) {
            longInt(w, charStringsOffset);
            w.u8(17);
        }
        return std::string(w.bytes().begin(), w.bytes().end());
    }

    Parser::Buffer build() const
    {
        const Bytes header {major, minor, 4, 1};
        const Bytes nameIndex = index(names);
        const std::size_t topIndexSize = index(hasTopDict ? std::vector<std::string> {topDict(0, 0)} : std::vector<std::string> {}).size();
        const Bytes stringIndex = index(strings);
        const Bytes globalSubrs = index({});
        const std::uint32_t charStringsOffset =
            static_cast<std::uint32_t>(header.size() + nameIndex.size() + topIndexSize + stringIndex.size() + globalSubrs.size());
        const Bytes charStrings = index(std::vector<std::string>(static_cast<std::size_t>(glyphCount), "\x0E"));
        const std::uint32_t charsetOffset = charStringsOffset + static_cast<std::uint32_t>(charStrings.size());

        TableWriter w;
        w.append(header).append(nameIndex);
        w.append(index(hasTopDict ? std::vector<std::string> {topDict(charsetOffset, charStringsOffset)} : std::vector<std::string> {}));
        w.append(stringIndex).append(globalSubrs).append(charStrings).append(charsetData);
        return w.buffer();
    }
};

using Charset = CFFFont::Charset;

CFFFont customCharset(int glyphCount, Bytes charsetData, std::vector<std::string> strings = {})
{
    CFFFont font;
    font.glyphCount = glyphCount;
    font.charsetData = std::move(charsetData);
    font.strings = std::move(strings);
    return font;
}

template <typename Change>
CFFFont changed(CFFFont font, Change change)
{
    change(font);
    return font;
}

struct CharsetCase {
    const char* name;
    CFFFont font;
    std::optional<Names> names; // nothing: `error`
    std::optional<PE> error = std::nullopt;
    const char* debugLine = nullptr; // the one line the read logs, if any
};

class CFFCharsets : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CFFCharsets, NamesOrFailure)
{
    const CharsetCase& c = GetParam();
    const testing::LogCapture log;
    const Outcome outcome = outcomeOf([&] { return GlyphExtractor::readCFFCharset(c.font.build()); });
    EXPECT_EQ(outcome.names, c.names);
    EXPECT_EQ(outcome.error, c.error);
    if (c.debugLine) {
        EXPECT_EQ(log.count(c.debugLine), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
    } else {
        EXPECT_EQ(log.lines(), std::vector<std::string> {});
    }
}

// SIDs: 1 space, 34 A, 35 B, 36 C, 37 D; 391 and up: the String INDEX.
const Bytes format0With3SIDs = TableWriter().u8(0).u16s({1, 34, 391}).u16s({35, 35}).bytes();

INSTANTIATE_TEST_SUITE_P(GlyphNames, CFFCharsets,
    ::testing::Values(
        // Four glyphs read exactly three SIDs, whatever follows them.
        CharsetCase {"format0", customCharset(4, format0With3SIDs, {"A.alt"}), Names {".notdef", "space", "A", "A.alt"}},
        CharsetCase {"format0OneGlyph", customCharset(1, TableWriter().u8(0).bytes()), Names {".notdef"}},
        CharsetCase {"format0NoGlyphs", customCharset(0, TableWriter().u8(0).bytes()), Names {".notdef"}},
        CharsetCase {"format0SIDsCutOff", customCharset(5, TableWriter().u8(0).u16s({1, 34}).bytes()), std::nullopt,
            PE::outOfBounds},
        CharsetCase {"format1RangeIntoMissingStrings", customCharset(4, TableWriter().u8(1).u16(391).u8(2).bytes(), {"one", "two"}),
            Names {".notdef", "one", "two", ""}},
        CharsetCase {"format1SeveralRanges", customCharset(5, TableWriter().u8(1).u16(34).u8(1).u16(1).u8(0).u16(37).u8(0).bytes()),
            Names {".notdef", "A", "B", "space", "D"}},
        CharsetCase {"format1RangeTakenWholePastTheGlyphs", customCharset(2, TableWriter().u8(1).u16(34).u8(3).bytes()),
            Names {".notdef", "A", "B", "C", "D"}},
        CharsetCase {"format2SixteenBitCount", customCharset(4, TableWriter().u8(2).u16(34).u16(2).bytes()),
            Names {".notdef", "A", "B", "C"}},
        CharsetCase {"format2RangeStopsAtTheLastSID", customCharset(3, TableWriter().u8(2).u16(0xFFFE).u16(0xFFFF).bytes()),
            Names {".notdef", "", ""}},
        CharsetCase {"format2RangesCutOff", customCharset(10, TableWriter().u8(2).u16(34).u16(1).bytes()), std::nullopt,
            PE::outOfBounds},
        CharsetCase {"unsupportedFormat", customCharset(4, TableWriter().u8(3).u16s({1, 2, 3}).bytes()), Names {".notdef"},
            std::nullopt, "Unsupported charset format, 3"},
        CharsetCase {"stringsInLatin1", customCharset(2, TableWriter().u8(0).u16(391).bytes(), {"caf\xE9"}),
            Names {".notdef", "caf\xC3\xA9"}},
        CharsetCase {"stringsInUTF8", customCharset(2, TableWriter().u8(0).u16(391).bytes(), {"caf\xC3\xA9"}),
            Names {".notdef", "caf\xC3\xA9"}},
        CharsetCase {"cidKeyed", changed(customCharset(2, format0With3SIDs), [](CFFFont& f) {
            f.topDictPrefix = {139, 139, 139, 12, 30};
        }), Names {}},
        CharsetCase {"noCharStrings", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) { f.hasCharStrings = false; }),
            Names {}, std::nullopt, "No charstring offset found"},
        CharsetCase {"charStringsWithoutOperand", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) {
            f.hasCharStrings = false;
            f.topDictPrefix = {17};
        }), Names {}, std::nullopt, "No charstring offset found"},
        CharsetCase {"charStringsPastTheEnd", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) {
            f.hasCharStrings = false;
            f.topDictPrefix = {29, 0x00, 0x10, 0x00, 0x00, 17};
        }), std::nullopt, PE::outOfBounds},
        CharsetCase {"charStringsNegative", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) {
            f.hasCharStrings = false;
            f.topDictPrefix = {32, 17};
        }), std::nullopt, PE::outOfBounds},
        CharsetCase {"charsetPastTheEnd", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) {
            f.charset = Charset::none;
            f.topDictPrefix = {29, 0x7F, 0xFF, 0xFF, 0xFF, 15};
        }), std::nullopt, PE::outOfBounds},
        CharsetCase {"charsetWithoutOperand", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) {
            f.charset = Charset::none;
            f.topDictPrefix = {15};
        }), Names {}},
        CharsetCase {"unknownOperatorKeepsDecoding", changed(customCharset(4, format0With3SIDs, {"A.alt"}), [](CFFFont& f) {
            f.topDictPrefix = {139, 12, 40};
        }), Names {".notdef", "space", "A", "A.alt"}, std::nullopt, "Unknown CFF operator, 12040"},
        CharsetCase {"version2", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) { f.major = 2; }), Names {},
            std::nullopt, "Unsupported CFF format, [2, 0]"},
        CharsetCase {"version1Minor1", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) { f.minor = 1; }), Names {},
            std::nullopt, "Unsupported CFF format, [1, 1]"},
        CharsetCase {"noTopDict", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) { f.hasTopDict = false; }), Names {}},
        CharsetCase {"fontNameNotUTF8", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) { f.names = {"Caf\xE9"}; }),
            std::nullopt, PE::couldNotReadString},
        CharsetCase {"topDictCutOff", changed(customCharset(4, format0With3SIDs), [](CFFFont& f) {
            f.charset = Charset::none;
            f.hasCharStrings = false;
            f.topDictPrefix = {139, 28, 1};
        }), std::nullopt, PE::outOfBounds}),
    [](const auto& info) { return std::string(info.param.name); });

struct PredefinedCase {
    const char* name;
    Charset charset;
    std::size_t count;
    std::string last;
};

class PredefinedCharsets : public ::testing::TestWithParam<PredefinedCase> {};

// Returned whole, even for a font of 10 glyphs.
TEST_P(PredefinedCharsets, ReturnedWhole)
{
    const PredefinedCase& c = GetParam();
    const Names names = GlyphExtractor::readCFFCharset(
        changed(customCharset(10, {}), [&](CFFFont& f) { f.charset = c.charset; }).build());
    ASSERT_EQ(names.size(), c.count);
    EXPECT_EQ(names.front(), ".notdef");
    EXPECT_EQ(names.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(GlyphNames, PredefinedCharsets,
    ::testing::Values(
        PredefinedCase {"noCharsetOperator", Charset::none, 229, "zcaron"},
        PredefinedCase {"isoAdobe", Charset::isoAdobe, 229, "zcaron"},
        PredefinedCase {"expert", Charset::expert, 166, "Ydieresissmall"},
        PredefinedCase {"expertSubset", Charset::expertSubset, 87, "commainferior"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphNames, PredefinedCharsetsPickStandardStrings)
{
    const Names& expert = StandardGlyphNames::expertCharset();
    EXPECT_EQ((Names(expert.begin(), expert.begin() + 5)),
        (Names {".notdef", "space", "exclamsmall", "Hungarumlautsmall", "dollaroldstyle"}));
    const Names& subset = StandardGlyphNames::expertSubsetCharset();
    EXPECT_EQ((Names(subset.begin(), subset.begin() + 4)), (Names {".notdef", "space", "dollaroldstyle", "dollarsuperior"}));
    EXPECT_EQ(StandardGlyphNames::cffStrings()[390], "Semibold");
    EXPECT_EQ(StandardGlyphNames::cffStrings()[228], "zcaron");
}

TEST(GlyphNames, CFFFixtureAndItsDecreasingIndex)
{
    EXPECT_EQ(GlyphExtractor::readCFFCharset(fixtureTable("GlyphoraTestCFF-Regular.otf", tableTag("CFF "))),
        (Names {".notdef", "space", "A", "B", "a", "one", "A.alt", "uni2605", "ampersand.ss01"}));
    EXPECT_EQ(errorOf([] {
        GlyphExtractor::readCFFCharset(fixtureTable("bad-cff-index-decreasing.otf", tableTag("CFF ")));
    }), PE::outOfBounds);
    EXPECT_EQ(GlyphExtractor::readCFFCharset(nullptr), Names {});
}

// ---- choosing the source ---------------------------------------------------------

// The tables of a fixture font, recording which tags were asked for.
struct FixtureLoader {
    std::string font;
    std::map<std::uint32_t, Parser::Buffer> replaced {};
    std::vector<std::uint32_t> asked {};

    GlyphExtractor::TableLoader loader()
    {
        return [this](std::uint32_t tag) {
            asked.push_back(tag);
            if (const auto found = replaced.find(tag); found != replaced.end())
                return found->second;
            return fixtureTable(font, tag);
        };
    }
};

const std::uint32_t postTag = tableTag("post");
const std::uint32_t cffTag = tableTag("CFF ");

TEST(GlyphNames, PostNamesWinAndCFFIsNotRead)
{
    FixtureLoader tables {"GlyphoraTest-Regular.ttf"};
    const Names names = GlyphExtractor::getGlyphNames(tables.loader());
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[12], "f_i");
    EXPECT_EQ(tables.asked, std::vector<std::uint32_t> {postTag});
}

TEST(GlyphNames, CFFFontWithPostVersion3NamesFromItsCharset)
{
    FixtureLoader tables {"GlyphoraTestCFF-Regular.otf"};
    EXPECT_EQ(GlyphExtractor::getGlyphNames(tables.loader()),
        (Names {".notdef", "space", "A", "B", "a", "one", "A.alt", "uni2605", "ampersand.ss01"}));
    EXPECT_EQ(tables.asked, (std::vector<std::uint32_t> {postTag, cffTag}));
}

struct SourceCase {
    const char* name;
    const char* font;
    std::map<std::uint32_t, Parser::Buffer> replaced;
    Names names;
};

class GlyphNameSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(GlyphNameSources, NeverThrow)
{
    const SourceCase& c = GetParam();
    FixtureLoader tables {c.font, c.replaced};
    Names names;
    EXPECT_NO_THROW(names = GlyphExtractor::getGlyphNames(tables.loader()));
    EXPECT_EQ(names, c.names);
}

Parser::Buffer bufferOf(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

const Names cffFixtureNames {".notdef", "space", "A", "B", "a", "one", "A.alt", "uni2605", "ampersand.ss01"};

INSTANTIATE_TEST_SUITE_P(GlyphNames, GlyphNameSources,
    ::testing::Values(
        SourceCase {"postVersion3NoCFF", "GlyphoraTestVariable.ttf", {}, Names {}},
        SourceCase {"brokenPostNoCFF", "GlyphoraTest-Regular.ttf", {{postTag, bufferOf({0, 2})}}, Names {}},
        SourceCase {"brokenPostFallsBackToCFF", "GlyphoraTestCFF-Regular.otf",
            {{postTag, bufferOf(postTable(2, 0, TableWriter().u16(9).bytes()))}}, cffFixtureNames},
        SourceCase {"noPostFallsBackToCFF", "GlyphoraTestCFF-Regular.otf", {{postTag, nullptr}}, cffFixtureNames},
        SourceCase {"noTables", "GlyphoraTestCFF-Regular.otf", {{postTag, nullptr}, {cffTag, nullptr}}, Names {}},
        SourceCase {"decreasingCFFIndex", "bad-cff-index-decreasing.otf", {}, Names {}},
        SourceCase {"cffVersion2", "GlyphoraTestCFF-Regular.otf", {{cffTag, bufferOf({2, 0, 5, 0, 0})}}, Names {}},
        SourceCase {"truncatedCFF", "GlyphoraTestCFF-Regular.otf", {{cffTag, bufferOf({1, 0, 4, 1, 0, 1})}}, Names {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphNames, OnlyABrokenCFFTableIsLogged)
{
    FixtureLoader brokenPost {"GlyphoraTest-Regular.ttf", {{postTag, bufferOf({0, 2})}}};
    EXPECT_EQ(GlyphExtractor::getGlyphNames(brokenPost.loader(), "GlyphoraNames-BrokenPost"), Names {});
    EXPECT_FALSE(testing::logged("Could not parse", "GlyphoraNames-BrokenPost"));

    FixtureLoader brokenCFF {"bad-cff-index-decreasing.otf"};
    EXPECT_EQ(GlyphExtractor::getGlyphNames(brokenCFF.loader(), "GlyphoraNames-BrokenCFF"), Names {});
    EXPECT_TRUE(testing::logged("Could not parse CFF", "GlyphoraNames-BrokenCFF"));
}

TEST(GlyphNames, NoLoaderGivesNothing)
{
    EXPECT_EQ(GlyphExtractor::getGlyphNames(nullptr), Names {});
}

} // namespace
} // namespace glyphora
