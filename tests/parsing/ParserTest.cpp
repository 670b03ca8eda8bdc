#include "parsing/Parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

namespace glyphora {
namespace {

using Bytes = Parser::Bytes;
using PE = Parser::ParserError;

// The ParserError a call throws, or nothing when it succeeds.
std::optional<PE> errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error<PE>& error) {
        return error.code;
    }
    return std::nullopt;
}

// ---- integer reads --------------------------------------------------------

struct IntCase {
    const char* name;
    Bytes bytes;
    std::int64_t start;
    bool bigEndian;
    std::function<std::int64_t(Parser&)> read;
    std::optional<std::int64_t> value; // nothing: outOfBounds expected
    std::int64_t endLocation;
};

std::int64_t u8(Parser& p) { return p.readUInt8(); }
std::int64_t i8(Parser& p) { return p.readInt8(); }
std::int64_t u16(Parser& p) { return p.readUInt16(); }
std::int64_t i16(Parser& p) { return p.readInt16(); }
std::int64_t u32(Parser& p) { return p.readUInt32(); }
std::int64_t i32(Parser& p) { return p.readInt32(); }
std::int64_t i64(Parser& p) { return p.read<std::int64_t>(); }
std::int64_t u64Low(Parser& p) { return static_cast<std::int64_t>(p.readUInt64() & 0xFFFFFFFFFFFF); }

class IntegerReads : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerReads, ReadsValueOrThrowsLeavingCursor)
{
    const IntCase& c = GetParam();
    Parser parser(c.bytes, c.start, c.bigEndian);
    if (c.value) {
        EXPECT_EQ(c.read(parser), *c.value);
    } else {
        EXPECT_EQ(errorOf([&] { c.read(parser); }), PE::outOfBounds);
    }
    EXPECT_EQ(parser.location(), c.endLocation);
}

INSTANTIATE_TEST_SUITE_P(Parser, IntegerReads,
    ::testing::Values(
        IntCase {"u16BigEndian", {0x12, 0x34}, 0, true, u16, 0x1234, 2},
        IntCase {"u16LittleEndian", {0x12, 0x34}, 0, false, u16, 0x3412, 2},
        IntCase {"i16BigEndianNegative", {0xFF, 0xFE}, 0, true, i16, -2, 2},
        IntCase {"i16LittleEndianNegative", {0xFE, 0xFF}, 0, false, i16, -2, 2},
        IntCase {"u8High", {0xFF}, 0, true, u8, 255, 1},
        IntCase {"i8High", {0xFF}, 0, true, i8, -1, 1},
        IntCase {"u32BigEndian", {0xDE, 0xAD, 0xBE, 0xEF}, 0, true, u32, 0xDEADBEEF, 4},
        IntCase {"u32LittleEndian", {0xDE, 0xAD, 0xBE, 0xEF}, 0, false, u32, 0xEFBEADDE, 4},
        IntCase {"i32Minimum", {0x80, 0x00, 0x00, 0x00}, 0, true, i32, std::numeric_limits<std::int32_t>::min(), 4},
        IntCase {"i64LittleEndian", {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, false, i64, -2, 8},
        IntCase {"u64BigEndian", {0, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 0, true, u64Low, 0x010203040506, 8},
        IntCase {"unalignedU32", {0x00, 0x01, 0x02, 0x03, 0x04}, 1, true, u32, 0x01020304, 5},
        IntCase {"u16EndingExactlyAtEnd", {0x00, 0x00, 0xAB, 0xCD}, 2, true, u16, 0xABCD, 4},
        IntCase {"u16OneByteShort", {0x00, 0x00, 0xAB}, 2, true, u16, std::nullopt, 2},
        IntCase {"u32ThreeBytesLeft", {0x01, 0x02, 0x03}, 0, false, u32, std::nullopt, 0},
        IntCase {"u8AtEnd", {0x01}, 1, true, u8, std::nullopt, 1},
        IntCase {"u8OnEmpty", {}, 0, true, u8, std::nullopt, 0},
        IntCase {"u64SevenBytesLeft", {1, 2, 3, 4, 5, 6, 7}, 0, true, u64Low, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parser, SequentialReadsAdvanceThroughMixedWidths)
{
    Parser parser(Bytes {0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x7F, 0xFF, 0xFF}, 0, true);
    EXPECT_EQ(parser.readUInt16(), 1);
    EXPECT_EQ(parser.readUInt32(), 2u);
    EXPECT_EQ(parser.readUInt8(), 0x7F);
    EXPECT_EQ(parser.readInt16(), -1);
    EXPECT_EQ(parser.remaining(), 0);
    EXPECT_EQ(errorOf([&] { parser.readUInt8(); }), PE::outOfBounds);
}

// ---- cursor movement and raw bytes ---------------------------------------

TEST(Parser, SeekAllowsTheEndButNotBeyond)
{
    Parser parser(Bytes {1, 2, 3, 4});
    parser.seek(4);
    EXPECT_EQ(parser.location(), 4);
    EXPECT_EQ(errorOf([&] { parser.readUInt8(); }), PE::outOfBounds);

    parser.seek(1);
    EXPECT_EQ(errorOf([&] { parser.seek(5); }), PE::outOfBounds);
    EXPECT_EQ(errorOf([&] { parser.seek(-1); }), PE::outOfBounds);
    EXPECT_EQ(errorOf([&] { parser.setLocation(99); }), PE::outOfBounds);
    EXPECT_EQ(parser.location(), 1);
    EXPECT_EQ(parser.readUInt8(), 2);
}

struct MoveCase {
    const char* name;
    std::size_t size;
    std::int64_t start;
    std::int64_t length;
    bool fits;
};

class SkipAndReadData : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SkipAndReadData, MoveOnlyWithinTheData)
{
    const MoveCase& c = GetParam();
    Bytes bytes(c.size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);

    Parser skipper(bytes, c.start);
    Parser reader(bytes, c.start);
    if (c.fits) {
        skipper.skip(c.length);
        Bytes data = reader.readData(c.length);
        EXPECT_EQ(data, Bytes(bytes.begin() + c.start, bytes.begin() + c.start + c.length));
        EXPECT_EQ(skipper.location(), c.start + c.length);
        EXPECT_EQ(reader.location(), c.start + c.length);
    } else {
        EXPECT_EQ(errorOf([&] { skipper.skip(c.length); }), PE::outOfBounds);
        EXPECT_EQ(errorOf([&] { reader.readData(c.length); }), PE::outOfBounds);
        EXPECT_EQ(skipper.location(), c.start);
        EXPECT_EQ(reader.location(), c.start);
    }
}

INSTANTIATE_TEST_SUITE_P(Parser, SkipAndReadData,
    ::testing::Values(
        MoveCase {"zeroOnEmpty", 0, 0, 0, true},
        MoveCase {"zeroAtEnd", 4, 4, 0, true},
        MoveCase {"middle", 8, 2, 3, true},
        MoveCase {"exactlyToEnd", 8, 3, 5, true},
        MoveCase {"oneBeyondEnd", 8, 3, 6, false},
        MoveCase {"oneOnEmpty", 0, 0, 1, false},
        MoveCase {"negative", 8, 4, -1, false},
        MoveCase {"hugeDoesNotOverflow", 8, 4, std::numeric_limits<std::int64_t>::max(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parser, ConstructionChecksStartAndAcceptsNoBuffer)
{
    EXPECT_EQ(errorOf([] { Parser(Bytes {1, 2}, 3); }), PE::outOfBounds);
    EXPECT_EQ(errorOf([] { Parser(Bytes {1, 2}, -1); }), PE::outOfBounds);
    Parser atEnd(Bytes {1, 2}, 2);
    EXPECT_EQ(atEnd.remaining(), 0);
    Parser none(Parser::Buffer {});
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(errorOf([&] { none.readUInt8(); }), PE::outOfBounds);
}

TEST(Parser, SubParserSharesBytesButNotTheCursor)
{
    auto buffer = std::make_shared<const Bytes>(Bytes {0x00, 0x10, 0x20, 0x30, 0x40});
    Parser parent(buffer, 1, false);
    Parser child = parent.subParser(3);
    EXPECT_EQ(child.data().data(), buffer->data()); // no copy
    EXPECT_FALSE(child.bigEndian());
    EXPECT_EQ(child.readUInt16(), 0x4030);
    EXPECT_EQ(parent.location(), 1);
    EXPECT_EQ(parent.subParser(5).remaining(), 0);
    EXPECT_EQ(errorOf([&] { parent.subParser(6); }), PE::outOfBounds);
}

// ---- 16-bit arrays --------------------------------------------------------

TEST(Parser, UInt16ArrayInBothByteOrders)
{
    Bytes bytes {0x00, 0x01, 0x12, 0x34, 0xFF, 0x00};
    Parser big(bytes, 0, true);
    EXPECT_EQ(big.readUInt16Array(3), (std::vector<std::uint16_t> {0x0001, 0x1234, 0xFF00}));
    EXPECT_EQ(big.location(), 6);
    Parser little(bytes, 2, false);
    EXPECT_EQ(little.readUInt16Array(2), (std::vector<std::uint16_t> {0x3412, 0x00FF}));
}

TEST(Parser, UInt16ArrayChecksCountAgainstBytesLeft)
{
    Bytes bytes {1, 2, 3, 4, 5};
    Parser parser(bytes, 2);
    EXPECT_EQ(errorOf([&] { parser.readUInt16Array(2); }), PE::outOfBounds);
    EXPECT_EQ(parser.location(), 2);
    // Counts from corrupt tables must fail on the size check, not by trying
    // to allocate gigabytes first.
    for (std::int64_t huge : {std::int64_t(0xFFFFFFFF), std::numeric_limits<std::int64_t>::max()})
        EXPECT_EQ(errorOf([&] { parser.readUInt16Array(huge); }), PE::outOfBounds);

    Parser atEnd(bytes, 5);
    EXPECT_TRUE(atEnd.readUInt16Array(0).empty());
    EXPECT_TRUE(atEnd.readUInt16Array(-3).empty());
    EXPECT_EQ(atEnd.location(), 5);
}

// ---- offset arrays ---------------------------------------------------------

// Reads one unsigned 16-bit value at each element.
struct Visit {
    std::int64_t position;
    std::uint16_t value;
    bool operator==(const Visit&) const = default;
};

Visit readValue(Parser& p, std::int64_t position)
{
    return {position, p.readUInt16()};
}

TEST(Parser, ReadOffsetReadsEachWidth)
{
    struct Case {
        int size;
        bool bigEndian;
        Bytes bytes;
        std::uint32_t expected;
    };
    for (const Case& c : std::vector<Case> {
             {1, true, {0xAB}, 0xAB},
             {2, true, {0x01, 0x02}, 0x0102},
             {2, false, {0x01, 0x02}, 0x0201},
             {3, true, {0x01, 0x02, 0x03}, 0x010203},
             {3, false, {0x01, 0x02, 0x03}, 0x010203}, // always most significant byte first
             {4, false, {0x01, 0x02, 0x03, 0x04}, 0x04030201},
         }) {
        Parser parser(c.bytes, 0, c.bigEndian);
        EXPECT_EQ(parser.readOffset(c.size), c.expected) << c.size << " " << c.bigEndian;
        EXPECT_EQ(parser.location(), c.size);
    }
    Parser shortParser(Bytes {0x01, 0x02}, 0);
    EXPECT_EQ(errorOf([&] { shortParser.readOffset(3); }), PE::outOfBounds);
    EXPECT_EQ(shortParser.location(), 0);
    EXPECT_THROW(shortParser.readOffset(5), std::invalid_argument);
}

struct OffsetArrayCase {
    const char* name;
    Bytes bytes;
    bool bigEndian;
    std::int64_t start;
    std::int64_t base;
    int offsetSize;
    std::optional<std::uint16_t> count;
    std::vector<Visit> expected;
    std::int64_t endLocation;
};

class OffsetArrays : public ::testing::TestWithParam<OffsetArrayCase> {};

TEST_P(OffsetArrays, VisitsElementsInOffsetOrder)
{
    const OffsetArrayCase& c = GetParam();
    Parser parser(c.bytes, c.start, c.bigEndian);
    EXPECT_EQ(parser.readOffsetArray(c.base, c.offsetSize, c.count, readValue), c.expected);
    EXPECT_EQ(parser.location(), c.endLocation);
}

// A buffer whose byte at i is i, so a 16-bit read at p yields p,p+1.
Bytes ramp(std::size_t size, Bytes prefix)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    std::copy(prefix.begin(), prefix.end(), bytes.begin());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Parser, OffsetArrays,
    ::testing::Values(
        OffsetArrayCase {"givenCountZeroReadsNothing", {}, true, 0, 0, 2, 0, {}, 0},
        OffsetArrayCase {"readCountZero", {0x00, 0x00, 0xFF}, true, 0, 0, 2, std::nullopt, {}, 2},
        OffsetArrayCase {"readCountTwo16BitOffsets",
            ramp(64, {0x00, 0x02, 0x00, 0x20, 0x00, 0x10}), true, 0, 0, 2, std::nullopt,
            {{0x20, 0x2021}, {0x10, 0x1011}}, 6},
        OffsetArrayCase {"threeByteOffsetsIgnoreLittleEndian",
            ramp(0x120, {0x00, 0x01, 0x00, 0x00, 0x00, 0x10}), false, 0, 8, 3, 2,
            {{8 + 256, 0x0908}, {8 + 16, 0x1918}}, 6},
        OffsetArrayCase {"threeByteOffsetsBigEndian",
            ramp(0x120, {0x00, 0x01, 0x00, 0x00, 0x00, 0x10}), true, 0, 8, 3, 2,
            {{8 + 256, 0x0809}, {8 + 16, 0x1819}}, 6},
        OffsetArrayCase {"oneByteOffsetsFromBase",
            ramp(64, {0x00, 0x04, 0x08}), true, 1, 32, 1, 2, {{36, 0x2425}, {40, 0x2829}}, 3},
        OffsetArrayCase {"fourByteOffsetsLittleEndian",
            ramp(64, {0x30, 0, 0, 0, 0x00, 0, 0, 0}), false, 0, 0, 4, 2, {{0x30, 0x3130}, {0, 0x0030}}, 8},
        OffsetArrayCase {"zeroOffsetReadsAtBase",
            ramp(64, {0x00, 0x01, 0x00, 0x00}), true, 0, 10, 2, std::nullopt, {{10, 0x0A0B}}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parser, OffsetListPastEndThrowsBeforeAnyElement)
{
    // Count 3, but only two 16-bit offsets fit.
    Parser parser(Bytes {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}, 0);
    int calls = 0;
    auto element = [&](Parser&, std::int64_t) { return ++calls; };
    EXPECT_EQ(errorOf([&] { parser.readOffsetArray(0, 2, std::nullopt, element); }), PE::outOfBounds);
    EXPECT_EQ(calls, 0);

    // A huge given count over a short buffer.
    Parser small(Bytes {0, 0, 0, 0}, 0);
    EXPECT_EQ(errorOf([&] { small.readOffsetArray(0, 4, 0xFFFF, element); }), PE::outOfBounds);
    EXPECT_EQ(calls, 0);
    EXPECT_THROW(small.readOffsetArray(0, 0, 1, element), std::invalid_argument);
}

TEST(Parser, OffsetArrayElementErrorsEndTheRead)
{
    // Second element points past the end: the sub-parser cannot stand there.
    Parser beyond(Bytes {0x00, 0x02, 0x00, 0x04, 0x00, 0x63, 0, 0}, 0);
    std::vector<std::int64_t> seen;
    auto record = [&](Parser&, std::int64_t position) { seen.push_back(position); return position; };
    EXPECT_EQ(errorOf([&] { beyond.readOffsetArray(0, 2, std::nullopt, record); }), PE::outOfBounds);
    EXPECT_EQ(seen, std::vector<std::int64_t> {4});

    // An element that reads past the end.
    Parser truncated(Bytes {0x00, 0x01, 0x00, 0x04, 0x09}, 0);
    EXPECT_EQ(errorOf([&] { truncated.readOffsetArray(0, 2, std::nullopt, readValue); }), PE::outOfBounds);

    // Other errors pass through unchanged.
    enum class Other { failed };
    Parser fine(Bytes {0x00, 0x01, 0x00, 0x00}, 0);
    EXPECT_THROW(fine.readOffsetArray(0, 2, std::nullopt, [](Parser&, std::int64_t) -> int { raise(Other::failed); }),
        Error<Other>);
}

TEST(Parser, NestedOffsetArraysUseTheElementStartAsBase)
{
    // An outer list of one set at 4; the set at 4 lists two items relative to 4.
    Bytes bytes {
        0x00, 0x01, 0x00, 0x04, // outer: count 1, offset 4
        0x00, 0x02, 0x00, 0x06, 0x00, 0x08, // set at 4: count 2, offsets 6, 8
        0xAA, 0xBB, 0xCC, 0xDD, // items at 10 and 12
    };
    Parser parser(bytes, 0);
    auto sets = parser.readOffsetArray(0, 2, std::nullopt, [](Parser& set, std::int64_t start) {
        return set.readOffsetArray(start, 2, std::nullopt, readValue);
    });
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], (std::vector<Visit> {{10, 0xAABB}, {12, 0xCCDD}}));
    EXPECT_EQ(parser.location(), 4);
}

// ---- strings ---------------------------------------------------------------

TEST(Parser, ReadStringDecodesOrConsumesAndThrows)
{
    Parser parser(Bytes {'a', 'b', 'c', 0xFF, 0xFE, 0xFD, 0x00, 0x41}, 0);
    EXPECT_EQ(parser.readString(3, TextEncoding::utf8), "abc");
    EXPECT_EQ(parser.location(), 3);
    EXPECT_EQ(errorOf([&] { parser.readString(3, TextEncoding::utf8); }), PE::couldNotReadString);
    EXPECT_EQ(parser.location(), 6); // undecodable bytes are consumed
    EXPECT_EQ(errorOf([&] { parser.readString(4, TextEncoding::utf16); }), PE::outOfBounds);
    EXPECT_EQ(parser.location(), 6); // bounds failures consume nothing
    EXPECT_EQ(parser.readString(2, TextEncoding::utf16), "A");
    EXPECT_EQ(parser.readString(0, TextEncoding::shiftJIS), "");
}

} // namespace
} // namespace glyphora
