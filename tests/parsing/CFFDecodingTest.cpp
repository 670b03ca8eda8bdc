// CFF reading in Parser: INDEX reading, DICT operand decoding and the Top
// DICT operator codes.

#include "parsing/Parser.h"

#include "TableBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyphora {
namespace {

using Bytes = Parser::Bytes;
using PE = Parser::ParserError;
using Op = Parser::TopDICTOperator;
using testing::TableWriter;

std::optional<PE> errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error<PE>& error) {
        return error.code;
    }
    return std::nullopt;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ---- DICT operands -----------------------------------------------------------

struct OperandCase {
    const char* name;
    std::uint8_t b0;
    Bytes following;                // the bytes after b0; a final 0x8B sentinel shows what was consumed
    std::optional<std::int64_t> value; // nothing: outOfBounds
    std::int64_t consumed;
};

class DICTOperands : public ::testing::TestWithParam<OperandCase> {};

TEST_P(DICTOperands, DecodeAndConsumeExactlyTheOperand)
{
    const OperandCase& c = GetParam();
    Parser parser(c.following);
    if (c.value) {
        EXPECT_EQ(parser.readDICTOperand(c.b0), *c.value);
    } else {
        EXPECT_EQ(errorOf([&] { parser.readDICTOperand(c.b0); }), PE::outOfBounds);
    }
    EXPECT_EQ(parser.location(), c.consumed);
}

INSTANTIATE_TEST_SUITE_P(Parser, DICTOperands,
    ::testing::Values(
        OperandCase {"oneByteZero", 139, {0x8B}, 0, 0},
        OperandCase {"oneByteLowest", 32, {0x8B}, -107, 0},
        OperandCase {"oneByteHighest", 246, {0x8B}, 107, 0},
        OperandCase {"twoBytePositiveLowest", 247, {0x00, 0x8B}, 108, 1},
        OperandCase {"twoBytePositiveHighest", 250, {0xFF, 0x8B}, 1131, 1},
        OperandCase {"twoByteNegativeLowest", 251, {0x00, 0x8B}, -108, 1},
        OperandCase {"twoByteNegativeHighest", 254, {0xFF, 0x8B}, -1131, 1},
        OperandCase {"shortIntMinusOne", 28, {0xFF, 0xFF, 0x8B}, -1, 2},
        OperandCase {"shortInt256", 28, {0x01, 0x00, 0x8B}, 256, 2},
        OperandCase {"longInt65536", 29, {0x00, 0x01, 0x00, 0x00, 0x8B}, 65536, 4},
        OperandCase {"longIntMinusTwo", 29, {0xFF, 0xFF, 0xFF, 0xFE, 0x8B}, -2, 4},
        OperandCase {"longIntMinimum", 29, {0x80, 0x00, 0x00, 0x00}, -2147483648LL, 4},
        OperandCase {"realOneByte", 30, {0x1F, 0x8B}, -1, 1},
        OperandCase {"realThreeBytes", 30, {0x12, 0x34, 0xFF, 0x8B}, -1, 3},
        OperandCase {"realEndPaddedInLowNibble", 30, {0xE2, 0xA5, 0xFF, 0x8B}, -1, 3},        // -2.5
        OperandCase {"realEndInLowNibble", 30, {0xE2, 0xA2, 0x5F, 0x8B}, -1, 3},              // -2.25
        OperandCase {"realNegativeExponent", 30, {0x1A, 0x4C, 0x5F, 0x8B}, -1, 3},            // 1.4E-5
        OperandCase {"realHighNibbleFDoesNotEnd", 30, {0xF1, 0x2F, 0x8B}, -1, 2},
        OperandCase {"realWithoutEndNibble", 30, {0x12, 0x34}, std::nullopt, 0},
        OperandCase {"realEndOnlyInHighNibbles", 30, {0xF1, 0xF3}, std::nullopt, 0},
        OperandCase {"reserved255", 255, {0x8B}, 0, 0},
        OperandCase {"reserved31", 31, {0x8B}, 0, 0},
        OperandCase {"operatorByte", 17, {0x8B}, 0, 0},
        OperandCase {"twoByteMissingSecond", 247, {}, std::nullopt, 0},
        OperandCase {"shortIntOneByteLeft", 28, {0x01}, std::nullopt, 0},
        OperandCase {"longIntThreeBytesLeft", 29, {0x00, 0x01, 0x00}, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Top DICT operator codes -------------------------------------------------

struct OperatorCase {
    std::int64_t rawValue;
    std::optional<Op> op;
};

class TopDICTOperators : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(TopDICTOperators, KnownCodesOnly)
{
    const OperatorCase& c = GetParam();
    EXPECT_EQ(Parser::topDICTOperator(c.rawValue), c.op);
    if (c.op) {
        EXPECT_EQ(static_cast<std::int64_t>(*c.op), c.rawValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Parser, TopDICTOperators,
    ::testing::Values(
        OperatorCase {0, Op::Version},
        OperatorCase {5, Op::FontBBox},
        OperatorCase {13, Op::UniqueID},
        OperatorCase {15, Op::Charset},
        OperatorCase {17, Op::CharStrings},
        OperatorCase {18, Op::Private},
        OperatorCase {12000, Op::Copyright},
        OperatorCase {12007, Op::FontMatrix},
        OperatorCase {12008, Op::StrokeWidth},
        OperatorCase {12020, Op::SyntheticBase},
        OperatorCase {12023, Op::BaseFontBlend},
        OperatorCase {12030, Op::ROS},
        OperatorCase {12036, Op::FDArray},
        OperatorCase {12038, Op::FontName},
        OperatorCase {6, std::nullopt},
        OperatorCase {12, std::nullopt},
        OperatorCase {19, std::nullopt},
        OperatorCase {21, std::nullopt},
        OperatorCase {11999, std::nullopt},
        OperatorCase {12009, std::nullopt},
        OperatorCase {12019, std::nullopt},
        OperatorCase {12024, std::nullopt},
        OperatorCase {12029, std::nullopt},
        OperatorCase {12039, std::nullopt},
        OperatorCase {-1, std::nullopt},
        OperatorCase {-12030, std::nullopt}),
    [](const auto& info) {
        const std::int64_t raw = info.param.rawValue;
        return (raw < 0 ? "minus" + std::to_string(-raw) : std::to_string(raw));
    });

// ---- INDEX ---------------------------------------------------------------

struct IndexCase {
    const char* name;
    Bytes bytes;
    std::optional<std::vector<Bytes>> objects; // nothing: outOfBounds
    std::int64_t endLocation;                  // where the cursor stands afterwards
};

class CFFIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CFFIndex, ReadsObjectsOrRejectsTheIndex)
{
    const IndexCase& c = GetParam();
    Parser parser(c.bytes);
    if (c.objects) {
        EXPECT_EQ(parser.readIndex(), *c.objects);
    } else {
        EXPECT_EQ(errorOf([&] { parser.readIndex(); }), PE::outOfBounds);
    }
    EXPECT_EQ(parser.location(), c.endLocation);
}

INSTANTIATE_TEST_SUITE_P(Parser, CFFIndex,
    ::testing::Values(
        IndexCase {"oneObject", {0, 1, 1, 1, 4, 'a', 'b', 'c', 'z'}, std::vector<Bytes> {bytesOf("abc")}, 8},
        IndexCase {"emptyIndexIsTwoBytes", {0, 0, 1, 1, 4}, std::vector<Bytes> {}, 2},
        IndexCase {"twoByteOffsets", {0, 2, 2, 0, 1, 0, 3, 0, 4, 'a', 'b', 'c'},
            std::vector<Bytes> {bytesOf("ab"), bytesOf("c")}, 12},
        IndexCase {"threeByteOffsets", {0, 1, 3, 0, 0, 1, 0, 0, 3, 'h', 'i'}, std::vector<Bytes> {bytesOf("hi")}, 11},
        IndexCase {"fourByteOffsets", {0, 1, 4, 0, 0, 0, 1, 0, 0, 0, 2, 'x'}, std::vector<Bytes> {bytesOf("x")}, 12},
        IndexCase {"offSizeZeroReadsFourBytes", {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 'x'},
            std::vector<Bytes> {bytesOf("x")}, 12},
        IndexCase {"emptyObjectsBetweenOthers", {0, 3, 1, 1, 1, 3, 3, 'a', 'b'},
            std::vector<Bytes> {Bytes {}, bytesOf("ab"), Bytes {}}, 9},
        IndexCase {"lastObjectEndsAtEnd", {0, 1, 1, 1, 2, 'q'}, std::vector<Bytes> {bytesOf("q")}, 6},
        IndexCase {"decreasingOffsets", {0, 2, 1, 1, 4, 2, 'a', 'b', 'c'}, std::nullopt, 0},
        IndexCase {"objectPastTheEnd", {0, 1, 1, 1, 5, 'a', 'b', 'c'}, std::nullopt, 0},
        IndexCase {"offsetsCutOff", {0, 2, 2, 0, 1, 0, 3}, std::nullopt, 0},
        IndexCase {"countCutOff", {0}, std::nullopt, 0},
        IndexCase {"offSizeMissing", {0, 1}, std::nullopt, 0},
        IndexCase {"hugeCountFewBytes", {0xFF, 0xFF, 4, 0, 0, 0, 1}, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// An INDEX whose offsets run one byte past the data is refused before any
// offset is read. The byte after the data is a zero the buffer keeps as spare
// capacity, so that an offset read past the end would give an INDEX that fits
// (one empty object ending at the last byte) where the table has none.
TEST(Parser, AnIndexWhoseOffsetsRunPastTheDataIsRefusedBeforeTheyAreRead)
{
    Bytes bytes(64, 0);
    bytes[1] = 1; // count 1
    bytes[2] = 1; // offSize 1: two offsets of one byte, the second past the end
    bytes.resize(4);
    auto buffer = std::make_shared<const Bytes>(std::move(bytes));
    ASSERT_EQ(buffer->size(), 4u);
    Parser parser(buffer);
    EXPECT_EQ(errorOf([&] { parser.readIndex(); }), PE::outOfBounds);
    EXPECT_EQ(parser.location(), 0);
}

TEST(Parser, ConsecutiveIndexesAndObjectsOwnTheirBytes)
{
    TableWriter table;
    table.u8s({0xEE}).u16(2).u8(1).u8s({1, 3, 4}).text("abc").u16(0).u16(1).u8(1).u8s({1, 2}).text("d");
    Parser parser(table.buffer(), 1);
    std::vector<Bytes> first = parser.readIndex();
    EXPECT_EQ(first, (std::vector<Bytes> {bytesOf("ab"), bytesOf("c")}));
    EXPECT_EQ(parser.readIndex(), std::vector<Bytes> {});
    EXPECT_EQ(parser.readIndex(), std::vector<Bytes> {bytesOf("d")});
    EXPECT_EQ(parser.remaining(), 0);
}

// The String INDEX of the CFF fixture, reached the way a charset reader
// reaches it: after the header, the Name INDEX and the Top DICT INDEX.
std::vector<Bytes> stringIndexOf(const std::string& font)
{
    Parser cff(testing::fixtureTable(font, testing::tableTag("CFF ")));
    cff.seek(2);
    cff.seek(cff.readUInt8()); // hdrSize
    cff.readIndex();
    cff.readIndex();
    return cff.readIndex();
}

TEST(Parser, FixtureStringIndexAndItsDecreasingCopy)
{
    EXPECT_EQ(stringIndexOf("GlyphoraTestCFF-Regular.otf"),
        (std::vector<Bytes> {bytesOf("A.alt"), bytesOf("uni2605"), bytesOf("ampersand.ss01"), bytesOf("1.000"),
            bytesOf("CC0 1.0, public domain"), bytesOf("Glyphora Test CFF Regular"), bytesOf("Glyphora Test CFF")}));
    EXPECT_EQ(errorOf([] { stringIndexOf("bad-cff-index-decreasing.otf"); }), PE::outOfBounds);
}

} // namespace
} // namespace glyphora
