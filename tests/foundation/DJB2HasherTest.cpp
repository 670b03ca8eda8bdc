#include "foundation/DJB2Hasher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace glyphora;

TEST(DJB2Hasher, KnownValuesOfText)
{
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"", 5381},
        {"a", 177670},                     // 5381 * 33 + 97
        {"ab", 5863208},                   // 177670 * 33 + 98
        {"\xF0\x9F\x98\x80", 5381 * 33 + 0x1F600}, // U+1F600 is one scalar, not four bytes
        {"\xC3\xA9", 5381 * 33 + 0xE9},    // precomposed é
        {"e\xCC\x81", (5381LL * 33 + 'e') * 33 + 0x301}, // e + combining acute: not normalised
        // Ill-formed UTF-8: each ill-formed sequence counts as U+FFFD.
        {"\xFF", 5381 * 33 + 0xFFFD},
        {"\xE2\x82", 5381 * 33 + 0xFFFD},  // truncated three-byte sequence: one U+FFFD
        {"\xED\xA0\x80", ((5381LL * 33 + 0xFFFD) * 33 + 0xFFFD) * 33 + 0xFFFD}, // an encoded surrogate
        {"\xC0\xAF" "a", ((5381LL * 33 + 0xFFFD) * 33 + 0xFFFD) * 33 + 'a'},    // overlong '/'
    };
    for (const auto& c : cases) {
        DJB2Hasher hasher(DJB2Hasher::seed);
        EXPECT_EQ(hasher.combine(c.text), c.expected) << c.text;
        EXPECT_EQ(hasher.value, c.expected) << c.text;
    }
}

TEST(DJB2Hasher, IntegersAndBytes)
{
    DJB2Hasher zero;
    EXPECT_EQ(zero.value, 5381);
    EXPECT_EQ(zero.combine(std::int64_t{0}), 5381 * 33);

    DJB2Hasher negative(0);
    EXPECT_EQ(negative.combine(std::int64_t{-1}), -1);

    DJB2Hasher bytes;
    const std::vector<std::uint8_t> ab{0x61, 0x62};
    DJB2Hasher text;
    EXPECT_EQ(bytes.combine(ab), text.combine("ab"));

    // Bytes are 0...255, never sign-extended.
    DJB2Hasher high(0);
    const std::vector<std::uint8_t> ff{0xFF};
    EXPECT_EQ(high.combine(ff), 255);
}

TEST(DJB2Hasher, ConsecutiveTextsAreNotSeparated)
{
    DJB2Hasher first;
    first.combine("ab");
    first.combine("c");
    DJB2Hasher second;
    second.combine("a");
    second.combine("bc");
    EXPECT_EQ(first.value, second.value);
}

TEST(DJB2Hasher, WrapsAroundAndSubtractRestores)
{
    DJB2Hasher hasher;
    const std::string longText(64, 'z');
    const std::int64_t wrapped = hasher.combine(longText);

    // Recompute with explicit modulo-2^64 arithmetic.
    std::uint64_t expected = 5381;
    for (char c : longText)
        expected = expected * 33 + static_cast<unsigned char>(c);
    EXPECT_EQ(wrapped, static_cast<std::int64_t>(expected));

    // Some prefix passes 2^63 into negative numbers without complaint.
    DJB2Hasher probe;
    bool wentNegative = false;
    for (char c : longText)
        wentNegative |= probe.combine(std::string(1, c)) < 0;
    EXPECT_TRUE(wentNegative);

    struct Step {
        std::string text;
        std::int64_t integer;
    };
    const Step steps[] = {{"Helvetica", 42}, {"\xF0\x9F\x98\x80 x", std::numeric_limits<std::int64_t>::min()},
                          {"", -7}, {longText, std::numeric_limits<std::int64_t>::max()}};
    for (const auto& step : steps) {
        const std::int64_t before = hasher.value;
        hasher.combine(step.text);
        EXPECT_EQ(hasher.subtract(step.text), before) << step.text;
        hasher.combine(step.integer);
        EXPECT_EQ(hasher.subtract(step.integer), before) << step.integer;
    }
}
