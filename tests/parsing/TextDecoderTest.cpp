#include "parsing/TextDecoder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace glyphora {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct DecodeCase {
    const char* name;
    TextEncoding encoding;
    Bytes bytes;
    std::optional<std::string> expected; // nothing: the bytes must be rejected
};

class TextDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecoding, AcceptsExactlyTheValidBytes)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(TextDecoder::decode(c.bytes, c.encoding), c.expected);
}

INSTANTIATE_TEST_SUITE_P(TextDecoder, TextDecoding,
    ::testing::Values(
        // UTF-8: well-formed text passes through unchanged, including NUL.
        DecodeCase {"utf8Ascii", TextEncoding::utf8, {'a', 'b', 'c'}, "abc"},
        DecodeCase {"utf8Empty", TextEncoding::utf8, {}, ""},
        DecodeCase {"utf8EmbeddedNul", TextEncoding::utf8, {'a', 0, 'b'}, std::string("a\0b", 3)},
        DecodeCase {"utf8MultiByte", TextEncoding::utf8, {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
            "\u00e9\u20ac\U0001F600"},
        DecodeCase {"utf8Largest", TextEncoding::utf8, {0xF4, 0x8F, 0xBF, 0xBF}, "\U0010FFFF"},
        DecodeCase {"utf8InvalidBytes", TextEncoding::utf8, {0xFF, 0xFE, 0xFD}, std::nullopt},
        DecodeCase {"utf8LoneContinuation", TextEncoding::utf8, {'a', 0x80}, std::nullopt},
        DecodeCase {"utf8Overlong", TextEncoding::utf8, {0xC0, 0xAF}, std::nullopt},
        DecodeCase {"utf8OverlongThreeByte", TextEncoding::utf8, {0xE0, 0x80, 0xAF}, std::nullopt},
        DecodeCase {"utf8Surrogate", TextEncoding::utf8, {0xED, 0xA0, 0x80}, std::nullopt},
        DecodeCase {"utf8AboveUnicode", TextEncoding::utf8, {0xF4, 0x90, 0x80, 0x80}, std::nullopt},
        DecodeCase {"utf8Truncated", TextEncoding::utf8, {'a', 0xE2, 0x82}, std::nullopt},
        DecodeCase {"utf8BadContinuation", TextEncoding::utf8, {0xE2, 0x28, 0xA1}, std::nullopt},

        // UTF-16: big-endian unless a byte-order mark says otherwise.
        DecodeCase {"utf16NoMarkIsBigEndian", TextEncoding::utf16, {0x00, 0x61, 0x00, 0xE9}, "a\u00e9"},
        DecodeCase {"utf16LittleEndianMark", TextEncoding::utf16, {0xFF, 0xFE, 0x61, 0x00, 0xE9, 0x00}, "a\u00e9"},
        DecodeCase {"utf16BigEndianMark", TextEncoding::utf16, {0xFE, 0xFF, 0x00, 0x61}, "a"},
        DecodeCase {"utf16OnlyMark", TextEncoding::utf16, {0xFE, 0xFF}, ""},
        DecodeCase {"utf16SurrogatePair", TextEncoding::utf16, {0xD8, 0x3D, 0xDE, 0x00}, "\U0001F600"},
        DecodeCase {"utf16UnpairedHigh", TextEncoding::utf16, {0xD8, 0x00, 0x00, 0x61}, std::nullopt},
        DecodeCase {"utf16UnpairedLow", TextEncoding::utf16, {0xDC, 0x00}, std::nullopt},
        DecodeCase {"utf16HighAtEnd", TextEncoding::utf16, {0x00, 0x61, 0xD8, 0x00}, std::nullopt},
        DecodeCase {"utf16OddLength", TextEncoding::utf16, {0x00, 0x61, 0x00}, std::nullopt},
        DecodeCase {"utf16LittleEndianUnpaired", TextEncoding::utf16, {0xFF, 0xFE, 0x00, 0xDC}, std::nullopt},

        // UTF-16 big-endian: a leading U+FEFF is a character, not a mark.
        DecodeCase {"utf16BigEndian", TextEncoding::utf16BigEndian, {0x30, 0x42, 0x00, 0x41}, "\u3042A"},
        DecodeCase {"utf16BigEndianKeepsFeff", TextEncoding::utf16BigEndian, {0xFE, 0xFF, 0x00, 0x61}, "\ufeffa"},
        DecodeCase {"utf16BigEndianOddLength", TextEncoding::utf16BigEndian, {0x00}, std::nullopt},

        // Mac OS Roman: every byte is a character; the upper half is not Latin-1.
        DecodeCase {"macRomanAscii", TextEncoding::macOSRoman, {'C', 'a', 'f', 0x8E}, "Caf\u00e9"},
        DecodeCase {"macRomanUpperHalf", TextEncoding::macOSRoman, {0x80, 0xA5, 0xDB, 0xFF}, "\u00c4\u2022\u20ac\u02c7"},

        // Shift JIS.
        DecodeCase {"shiftJISHiragana", TextEncoding::shiftJIS, {0x82, 0xA0, 0x82, 0xA2}, "\u3042\u3044"},
        DecodeCase {"shiftJISHalfWidthKatakana", TextEncoding::shiftJIS, {0xB1}, "\uff71"},
        DecodeCase {"shiftJISCutOffLeadByte", TextEncoding::shiftJIS, {'a', 0x82}, std::nullopt},
        DecodeCase {"shiftJISBadTrailByte", TextEncoding::shiftJIS, {0x82, 0x20}, std::nullopt},
        DecodeCase {"shiftJISUnusedByte", TextEncoding::shiftJIS, {0xA0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextDecoder, FailureDoesNotSpoilTheNextDecode)
{
    // The per-thread converters must start clean after a rejected input that
    // stopped in the middle of a sequence.
    EXPECT_FALSE(TextDecoder::decode(Bytes {0x82}, TextEncoding::shiftJIS));
    EXPECT_EQ(TextDecoder::decode(Bytes {0x82, 0xA0}, TextEncoding::shiftJIS), "\u3042");
    EXPECT_FALSE(TextDecoder::decode(Bytes {0x00, 0x61, 0xD8, 0x00}, TextEncoding::utf16BigEndian));
    EXPECT_EQ(TextDecoder::decode(Bytes {0x00, 0x62}, TextEncoding::utf16BigEndian), "b");
}

TEST(TextDecoder, LongTextAndThreadsDecodeIndependently)
{
    // Half-width katakana triple in size when converted: the output buffer
    // must grow right, on every thread at once.
    Bytes katakana(5000, 0xB1);
    std::string expected;
    for (int i = 0; i < 5000; ++i)
        expected += "\uff71";
    std::vector<std::thread> threads;
    std::vector<bool> ok(4, false);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            bool all = true;
            for (int i = 0; i < 20; ++i)
                all = all && TextDecoder::decode(katakana, TextEncoding::shiftJIS) == expected
                    && TextDecoder::decode(Bytes {0xFF, 0xFE, 0x41, 0x00}, TextEncoding::utf16) == "A";
            ok[static_cast<std::size_t>(t)] = all;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ok, std::vector<bool>(4, true));
}

} // namespace
} // namespace glyphora
