// Compression of the reference data files: round trips across page
// boundaries, and damaged, cut or oversized streams refused with a bounded
// amount of memory.

#include "parsing/DataCompression.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace glyphora {
namespace {

using Bytes = Parser::Bytes;
using CE = DataCompression::CompressionError;
constexpr auto zstd = DataCompression::Algorithm::zstd;
constexpr std::size_t page = DataCompression::pageSize;

// Text-like bytes: compressible, but not trivially.
Bytes sample(std::size_t size, unsigned seed = 7)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>('a' + random() % 6);
    return bytes;
}

Bytes compressed(const Bytes& data) { return DataCompression::compress(zstd, page, data); }

std::optional<CE> decompressError(const Bytes& data, std::size_t limit = DataCompression::defaultOutputLimit)
{
    try {
        DataCompression::decompress(zstd, page, data, limit);
    } catch (const Error<CE>& error) {
        return error.code;
    }
    return std::nullopt;
}

class CompressionRoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CompressionRoundTrip, GivesBackTheSameBytes)
{
    const Bytes data = sample(GetParam());
    const Bytes stream = compressed(data);
    EXPECT_EQ(DataCompression::decompress(zstd, page, stream), data);
}

// Around one and several pages, where chunking and paging can go wrong.
INSTANTIATE_TEST_SUITE_P(DataCompression, CompressionRoundTrip,
                         ::testing::Values(0, 1, page - 1, page, page + 1, 3 * page + 17, 1'000'000));

TEST(DataCompression, IncompressibleDataRoundTrips)
{
    std::mt19937 random(11);
    Bytes data(5 * page + 3);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(DataCompression::decompress(zstd, page, compressed(data)), data);
}

TEST(DataCompression, SmallPagesGiveTheSameResult)
{
    const Bytes data = sample(100'000);
    const Bytes stream = DataCompression::compress(zstd, 1000, data);
    EXPECT_EQ(DataCompression::decompress(zstd, 7, stream), data);
    EXPECT_EQ(DataCompression::decompress(zstd, page, stream), data);
}

TEST(DataCompression, CompressingIsDeterministic)
{
    const Bytes data = sample(300'000);
    EXPECT_EQ(compressed(data), compressed(data));
}

TEST(DataCompression, ConcatenatedStreamsDecompressToBoth)
{
    const Bytes first = sample(1000, 1), second = sample(70'000, 2);
    Bytes both = compressed(first);
    const Bytes tail = compressed(second);
    both.insert(both.end(), tail.begin(), tail.end());
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(DataCompression::decompress(zstd, page, both), expected);
}

struct MalformedCase {
    const char* name;
    std::function<Bytes()> data;
    CE error;
};

class CompressionMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(CompressionMalformed, IsRefused)
{
    EXPECT_EQ(decompressError(GetParam().data()), GetParam().error);
}

Bytes cut(Bytes bytes, std::size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(DataCompression, CompressionMalformed, ::testing::Values(
    MalformedCase {"empty", [] { return Bytes {}; }, CE::truncatedData},
    MalformedCase {"notAStream", [] { return Bytes {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}; }, CE::damagedData},
    MalformedCase {"magicOnly", [] { return cut(compressed(sample(1000)), 4); }, CE::truncatedData},
    MalformedCase {"lastByteMissing", [] { Bytes s = compressed(sample(200'000)); return cut(s, s.size() - 1); }, CE::truncatedData},
    MalformedCase {"halfTheStream", [] { Bytes s = compressed(sample(200'000)); return cut(s, s.size() / 2); }, CE::truncatedData},
    MalformedCase {"garbageAfterTheStream", [] {
        Bytes s = compressed(sample(1000));
        s.insert(s.end(), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
        return s;
    }, CE::damagedData},
    MalformedCase {"corruptedBlock", [] {
        Bytes s = compressed(sample(200'000));
        for (std::size_t i = s.size() / 3; i < s.size() / 3 + 64; ++i)
            s[i] ^= 0x5A;
        return s;
    }, CE::damagedData}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataCompression, ABombStopsAtTheOutputLimit)
{
    // 32 MiB of zeros compress to a few kilobytes.
    const Bytes stream = DataCompression::compress(zstd, page, Bytes(32u << 20, 0), 3);
    ASSERT_LT(stream.size(), 64u * 1024);
    EXPECT_EQ(decompressError(stream, 1u << 20), CE::outputTooLarge);
    EXPECT_EQ(decompressError(stream, (32u << 20) - 1), CE::outputTooLarge);
    EXPECT_EQ(decompressError(stream, 32u << 20), std::nullopt);
}

TEST(DataCompression, AStreamAskingForAHugeWindowIsRefused)
{
    // A frame header announcing a 2 GiB window and no content: the decoder
    // would have to set aside the window before reading any block.
    // Magic, descriptor (no checksum, no content size, window present), window byte.
    const Bytes header {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x98};
    EXPECT_EQ(decompressError(header), CE::damagedData);
}

TEST(DataCompression, AZeroPageSizeIsAProgrammingError)
{
    EXPECT_THROW(DataCompression::decompress(zstd, 0, compressed(sample(10))), std::invalid_argument);
    EXPECT_THROW(DataCompression::compress(zstd, 0, sample(10)), std::invalid_argument);
}

} // namespace
} // namespace glyphora
