#include "foundation/PropertyList.h"

#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace glyphora;
using ReadError = BinaryPropertyList::ReadError;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A binary property list from hand-made objects: header, the objects in
// order, a one-byte offset table and the trailer, with the trailer fields
// open to be spoilt.
struct PlistParts {
    std::vector<Bytes> objects;
    std::uint8_t offsetSize = 1;
    std::uint8_t refSize = 1;
    std::uint64_t top = 0;
    std::optional<std::uint64_t> objectCount;
    std::optional<std::uint64_t> tableOffset;
};

void plistPutBig(Bytes& out, std::uint64_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes plistAssemble(const PlistParts& parts)
{
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const Bytes& object : parts.objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets)
        plistPutBig(out, offset, parts.offsetSize);
    out.insert(out.end(), 6, 0);
    out.push_back(parts.offsetSize);
    out.push_back(parts.refSize);
    plistPutBig(out, parts.objectCount.value_or(parts.objects.size()), 8);
    plistPutBig(out, parts.top, 8);
    plistPutBig(out, parts.tableOffset.value_or(table), 8);
    return out;
}

std::optional<ReadError> plistReadError(const Bytes& bytes, const BinaryPropertyList::Limits& limits = BinaryPropertyList::Limits())
{
    try {
        BinaryPropertyList::read(bytes, limits);
        return std::nullopt;
    } catch (const Error<ReadError>& error) {
        return error.code;
    }
}

PropertyList plistSample()
{
    PropertyList::Array many;
    for (int i = 0; i < 300; ++i) // more objects than one-byte references reach
        many.emplace_back(std::to_string(i));
    return PropertyList(PropertyList::Dictionary{
        {"null", PropertyList(PropertyList::Null{})},
        {"yes", PropertyList(true)},
        {"no", PropertyList(false)},
        {"small", PropertyList(std::int64_t{7})},
        {"two bytes", PropertyList(std::int64_t{0x1234})},
        {"four bytes", PropertyList(std::int64_t{0x12345678})},
        {"large", PropertyList(std::int64_t{0x123456789ALL})},
        {"negative", PropertyList(std::int64_t{-42})},
        {"real", PropertyList(-2.5)},
        {"ascii", "Hello"},
        {"long ascii", std::string(40, 'x')},
        {"empty", ""},
        {"unicode", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"},
        {"data", PropertyList(PropertyList::Data{0, 1, 2, 255})},
        {"nested", PropertyList(PropertyList::Array{PropertyList(PropertyList::Array{}), PropertyList(PropertyList::Dictionary{})})},
        {"many", PropertyList(std::move(many))},
        {"K\xC3\xA9y", "non-ASCII key"},
    });
}

TEST(BinaryPropertyListTest, RoundTripsEveryKind)
{
    const PropertyList sample = plistSample();
    const Bytes bytes = BinaryPropertyList::write(sample);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    EXPECT_EQ(BinaryPropertyList::read(bytes), sample);
}

TEST(BinaryPropertyListTest, ReadsSetsFloatsDatesAndUids)
{
    // An array holding a set of one string, a 4-byte real, a date and a UID.
    PlistParts parts;
    parts.objects = {
        {0xA4, 1, 2, 3, 4},
        {0xC1, 5},
        {0x22, 0x3F, 0xC0, 0x00, 0x00},                         // 1.5f
        {0x33, 0x40, 0x24, 0, 0, 0, 0, 0, 0},                  // 10.0
        {0x80, 0x07},                                           // UID 7
        {0x51, 'a'},
    };
    const PropertyList list = BinaryPropertyList::read(plistAssemble(parts));
    const PropertyList expected(PropertyList::Array{
        PropertyList(PropertyList::Array{"a"}), PropertyList(1.5), PropertyList(10.0), PropertyList(std::int64_t{7})});
    EXPECT_EQ(list, expected);
}

TEST(BinaryPropertyListTest, RefusesMalformedInput)
{
    const Bytes header{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    const auto withParts = [](auto edit) {
        PlistParts parts;
        parts.objects = {{0xA1, 1}, {0x51, 'a'}};
        edit(parts);
        return plistAssemble(parts);
    };
    struct Case {
        const char* name;
        Bytes bytes;
        ReadError expected;
    };
    const std::vector<Case> cases = {
        {"empty", {}, ReadError::notBinaryPropertyList},
        {"header only", header, ReadError::notBinaryPropertyList},
        {"other header", Bytes(64, 'x'), ReadError::notBinaryPropertyList},
        {"offset size 0", withParts([](PlistParts& p) { p.offsetSize = 0; }), ReadError::badTrailer},
        {"reference size 9", withParts([](PlistParts& p) { p.refSize = 9; }), ReadError::badTrailer},
        {"no objects", withParts([](PlistParts& p) { p.objectCount = 0; }), ReadError::badTrailer},
        {"huge object count", withParts([](PlistParts& p) { p.objectCount = ~0ull / 2; }), ReadError::badTrailer},
        {"root out of range", withParts([](PlistParts& p) { p.top = 2; }), ReadError::badTrailer},
        {"table past the trailer", withParts([](PlistParts& p) { p.tableOffset = 1u << 20; }), ReadError::badTrailer},
        {"table inside the header", withParts([](PlistParts& p) { p.tableOffset = 4; }), ReadError::badTrailer},
        {"reference out of range", withParts([](PlistParts& p) { p.objects[0] = {0xA1, 9}; }), ReadError::badOffset},
        {"array longer than the file", withParts([](PlistParts& p) { p.objects[0] = {0xAF, 0x10, 200, 1}; }),
         ReadError::badObject},
        {"string longer than the file", withParts([](PlistParts& p) { p.objects[1] = {0x5E, 'a'}; }),
         ReadError::badOffset},
        {"negative extended count", withParts([](PlistParts& p) {
             p.objects[1] = {0x5F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         }),
         ReadError::badObject},
        {"unknown marker", withParts([](PlistParts& p) { p.objects[1] = {0x70}; }), ReadError::badObject},
        {"lone surrogate", withParts([](PlistParts& p) { p.objects[1] = {0x61, 0xD8, 0x00}; }), ReadError::badObject},
        {"high bytes in ASCII", withParts([](PlistParts& p) { p.objects[1] = {0x51, 0xE9}; }), ReadError::badObject},
        {"key not a string", withParts([](PlistParts& p) { p.objects = {{0xD1, 1, 1}, {0x10, 3}}; }),
         ReadError::badObject},
        {"array holding itself", withParts([](PlistParts& p) { p.objects[0] = {0xA1, 0}; }), ReadError::cycle},
        {"dictionary holding its parent", withParts([](PlistParts& p) {
             p.objects = {{0xA1, 1}, {0xD1, 2, 0}, {0x51, 'k'}};
         }),
         ReadError::cycle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plistReadError(c.bytes), c.expected);
    }
}

TEST(BinaryPropertyListTest, SharedObjectsReadButNotBeyondTheLimits)
{
    // Each array holds the next twice: 2^40 values when expanded.
    PlistParts parts;
    const int levels = 40;
    for (int i = 0; i < levels; ++i)
        parts.objects.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    parts.objects.push_back({0x51, 'a'});
    EXPECT_EQ(plistReadError(plistAssemble(parts)), ReadError::tooLarge);

    // Three levels of sharing stay well within the limits.
    PlistParts small;
    small.objects = {{0xA2, 1, 1}, {0xA2, 2, 2}, {0x51, 'a'}};
    const PropertyList pair(PropertyList::Array{"a", "a"});
    EXPECT_EQ(BinaryPropertyList::read(plistAssemble(small)), PropertyList(PropertyList::Array{pair, pair}));
}

TEST(BinaryPropertyListTest, LimitsDepthBytesAndDecodedSize)
{
    PropertyList nested("leaf");
    for (int i = 0; i < 5; ++i)
        nested = PropertyList(PropertyList::Array{nested});
    const Bytes bytes = BinaryPropertyList::write(nested);

    BinaryPropertyList::Limits limits;
    limits.maxDepth = 5;
    EXPECT_EQ(plistReadError(bytes, limits), std::nullopt);
    limits.maxDepth = 4;
    EXPECT_EQ(plistReadError(bytes, limits), ReadError::tooDeep);

    limits = {};
    limits.maxBytes = bytes.size() - 1;
    EXPECT_EQ(plistReadError(bytes, limits), ReadError::tooLarge);

    const Bytes text = BinaryPropertyList::write(PropertyList(std::string(100, 'a')));
    limits = {};
    limits.maxDecodedBytes = 99;
    EXPECT_EQ(plistReadError(text, limits), ReadError::tooLarge);
}

// Random bytes and random damage to good payloads: every outcome is a value
// or a ReadError, never a crash, a hang or another exception.
TEST(BinaryPropertyListTest, SurvivesRandomAndMutatedInput)
{
    std::mt19937 random(20261214);
    const Bytes seed = BinaryPropertyList::write(plistSample());
    const auto attempt = [](const Bytes& bytes) {
        try {
            BinaryPropertyList::read(bytes);
        } catch (const Error<ReadError>&) {
        }
    };
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = seed;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] = static_cast<std::uint8_t>(random()); break;
            case 1: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            case 2: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
            default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
            }
            if (bytes.empty())
                bytes.push_back(0);
        }
        attempt(bytes);
        // Damage aimed at the trailer and the offset table.
        Bytes tail = seed;
        for (int e = 0; e < edits; ++e)
            tail[tail.size() - 1 - random() % 48] = static_cast<std::uint8_t>(random());
        attempt(tail);
    }
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        const std::size_t length = 32 + random() % 64;
        for (std::size_t i = 0; i < length; ++i)
            bytes.push_back(static_cast<std::uint8_t>(random()));
        // Small trailer values, so that the random objects get read.
        const std::size_t trailer = bytes.size() - 32;
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(trailer) + 8, bytes.end(), 0);
        bytes[trailer + 6] = static_cast<std::uint8_t>(1 + random() % 2);
        bytes[trailer + 7] = 1;
        bytes[trailer + 15] = static_cast<std::uint8_t>(1 + random() % 8);
        bytes[trailer + 23] = static_cast<std::uint8_t>(random() % 4);
        bytes[trailer + 31] = static_cast<std::uint8_t>(8 + random() % (length - 24));
        attempt(bytes);
    }
}

} // namespace
