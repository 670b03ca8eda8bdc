// The two stored digests of a face, against values computed here by other
// means: DJB2 by hand over code points, SHA-256 by OpenSSL's one-shot call.

#include "parsing/FontDigest.h"
#include "DigestExpectations.h"


#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

using glyphora::testing::littleEndian64;
using glyphora::testing::sha256Prefix;

using TableType = FontFormat::TableType;
using Outline = FontFormat::Outline;

// state * 33 + code point, wrapping modulo 2^64.
std::int64_t djb2(std::u32string_view scalars)
{
    std::uint64_t state = 5381;
    for (char32_t scalar : scalars)
        state = state * 33 + scalar;
    return static_cast<std::int64_t>(state);
}

FontFormat formatOf(bool hasTables, std::set<TableType> tableTypes, std::optional<Outline> outline)
{
    FontFormat format;
    format.hasTables = hasTables;
    format.tableTypes = std::move(tableTypes);
    format.outline = outline;
    return format;
}

struct Version1Case {
    const char* name;
    std::optional<std::string> version;
    std::optional<std::string> designer;
    std::optional<std::string> manufacturer;
    FontFormat format;
    const char* file;
    std::u32string fed;
};

class FontDigestVersion1 : public ::testing::TestWithParam<Version1Case> {};

TEST_P(FontDigestVersion1, HashesTheFieldsInOrder)
{
    const Version1Case& c = GetParam();
    EXPECT_EQ(FontDigest::version1(c.version, c.designer, c.manufacturer, c.format, c.file), djb2(c.fed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontDigestVersion1,
    ::testing::Values(
        Version1Case {"extensionAlone", {}, {}, {}, FontFormat {}, "/fonts/a.otf", U"otf"},
        Version1Case {"namesThenFormatThenExtension", "Version 1.000", "Ann", "Foundry",
                      formatOf(true, {TableType::OpenType}, Outline::TrueType), "/f/x.ttf",
                      U"Version 1.000AnnFoundryOTTTttf"},
        // The set holds OpenType first; the abbreviations are sorted.
        Version1Case {"appleBeforeOpenType", {}, {}, {},
                      formatOf(true, {TableType::OpenType, TableType::AppleAdvancedTypography},
                               Outline::CompactFontFormat),
                      "x.otf", U"AATOTCFFotf"},
        Version1Case {"tablesWithoutOutline", "1", {}, {}, formatOf(true, {}, std::nullopt), "x.ttf", U"1ttf"},
        // A face without tables feeds no format, whatever else the value holds.
        Version1Case {"noTables", {}, "D", "M", formatOf(false, {TableType::OpenType}, Outline::TrueType),
                      "x.pfb", U"DMpfb"},
        Version1Case {"upperCaseExtension", {}, {}, {}, FontFormat {}, "/x/A.TTF", U"ttf"},
        Version1Case {"nonAsciiExtension", {}, {}, {}, FontFormat {}, "/x/a.\xC3\x96TF", U"\u00F6tf"},
        Version1Case {"noExtension", "v", {}, {}, FontFormat {}, "/x/Font", U"v"},
        Version1Case {"dotFileHasNoExtension", {}, {}, {}, FontFormat {}, "/x/.otf", U""},
        // Code points, not UTF-8 bytes: ë adds 235.
        Version1Case {"codePoints", {}, "Zo\xC3\xAB", {}, FontFormat {}, "x", U"Zo\u00EB"},
        Version1Case {"emptyStrings", "", "", "", FontFormat {}, "x.otf", U"otf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontDigestVersion1, WorkedValueOfTheExtensionAlone)
{
    EXPECT_EQ(FontDigest::version1({}, {}, {}, FontFormat {}, "font.otf"), 193501806);
}

struct Version2Case {
    const char* name;
    std::optional<std::string> head;
    std::optional<std::int64_t> size;
    std::optional<std::string> version;
    std::string fed;
};

class FontDigestVersion2 : public ::testing::TestWithParam<Version2Case> {};

TEST_P(FontDigestVersion2, HashesTheTableTheSizeAndTheVersion)
{
    const Version2Case& c = GetParam();
    std::optional<Parser::Bytes> head;
    if (c.head)
        head.emplace(c.head->begin(), c.head->end());
    EXPECT_EQ(FontDigest::version2(head, c.size, c.version), sha256Prefix(c.fed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontDigestVersion2,
    ::testing::Values(
        Version2Case {"allThree", std::string("\x00\x01\x00\x00head", 8), 2980, "Version 1.000",
                      std::string("\x00\x01\x00\x00head", 8) + littleEndian64(2980) + "Version 1.000"},
        Version2Case {"largeSize", "h", 0x0102030405060708, {}, "h" + littleEndian64(0x0102030405060708)},
        Version2Case {"noTable", {}, 10, "v", littleEndian64(10) + "v"},
        Version2Case {"noSize", "h", {}, "v", "hv"},
        Version2Case {"emptyVersionFeedsNothing", "h", 1, "", "h" + littleEndian64(1)},
        Version2Case {"nothing", {}, {}, {}, ""},
        Version2Case {"utf8Version", {}, {}, "Versi\xC3\xB3n", "Versi\xC3\xB3n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontDigestVersion2, DiffersWhenTheSizeCannotBeRead)
{
    const Parser::Bytes head = {1, 2, 3};
    EXPECT_NE(FontDigest::version2(head, 100, "v"), FontDigest::version2(head, std::nullopt, "v"));
}

} // namespace
