// Colour palettes: the text form and blending of palettes, and the palette
// table reader over hand-made tables (versions, labels, colour bytes, every
// way a table can fall short or claim too much) and over fixture fonts.

#include "parsing/FontPalette.h"
#include "parsing/FontPaletteExtractor.h"

#include "BigEndianWriter.h"
#include "platform/facilities/fonts/FontFace.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace glyphora;
using glyphora::testing::BigEndianWriter;
using glyphora::testing::fixture;
using Preset = FontPalette::Preset;

namespace glyphora {
void PrintTo(const SRGBColor& color, std::ostream* out)
{
    *out << "(" << color.red << ", " << color.green << ", " << color.blue << ", " << color.alpha << ")";
}
void PrintTo(const Preset& preset, std::ostream* out) { *out << preset.description(); }
} // namespace glyphora

namespace {

using PE = Parser::ParserError;

constexpr SRGBColor red{1, 0, 0, 1};
constexpr SRGBColor black{0, 0, 0, 1};
constexpr SRGBColor white{1, 1, 1, 1};

TEST(FontPalettePreset, Description)
{
    struct Case {
        Preset preset;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Preset{std::nullopt, std::nullopt, {red}}, "Preset(?, 0, [[1.0, 0.0, 0.0, 1.0]])"},
        {Preset{"Daylight", 2, {red, SRGBColor{0, 0.5, 0.25, 128 / 255.0}}},
         "Preset(Daylight, 2, [[1.0, 0.0, 0.0, 1.0], [0.0, 0.5, 0.25, 0.5019607843137255]])"},
        {Preset{"", 4294967295u, {}}, "Preset(, 4294967295, [])"},
        {Preset{std::nullopt, 0, {SRGBColor{-0.0, 2, 1e-7, 1}}}, "Preset(?, 0, [[-0.0, 2.0, 1e-07, 1.0]])"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.preset.description(), c.text);
}

TEST(FontPaletteBlend, MixesNeighbouringPresetsComponentByComponent)
{
    const std::vector<Preset> presets = {
        Preset{std::nullopt, std::nullopt, {red, red}},
        Preset{std::nullopt, std::nullopt, {black, SRGBColor{0, 0, 0, 0}}},
        Preset{std::nullopt, std::nullopt, {white, SRGBColor{0, 0, 0, 1}}},
        Preset{std::nullopt, std::nullopt, {white}},  // one entry short
    };
    struct Case {
        double position;
        std::vector<SRGBColor> colors;
    };
    const std::vector<Case> cases = {
        {1.25, {SRGBColor{0.25, 0.25, 0.25, 1}, SRGBColor{0, 0, 0, 0.25}}},
        {1.5, {SRGBColor{0.5, 0.5, 0.5, 1}, SRGBColor{0, 0, 0, 0.5}}},  // alpha mixes like the colour
        {0.5, {SRGBColor{0.5, 0, 0, 1}, SRGBColor{0.5, 0, 0, 0.5}}},
        {1.0, {black, SRGBColor{0, 0, 0, 0}}},
        {2.5, {white, SRGBColor{0, 0, 0, 1}}},  // the next preset lacks entry 1
        {3.5, {white}},                          // no next preset
        {4.0, {}},
        {-0.5, {}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
        {std::numeric_limits<double>::infinity(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontPalette::blendedColors(presets, c.position), c.colors) << c.position;
    EXPECT_TRUE(FontPalette::blendedColors({Preset{}, Preset{}}, 0.5).empty());
}

// ---- the palette table ----------------------------------------------------------

using Record = std::array<std::uint8_t, 4>;  // as stored: blue, green, red, alpha

// A 'CPAL' table laid out as fonts do: header, index list, the version 1
// offsets, colour records, then the type and label lists.
struct CpalTable {
    std::uint16_t version = 0;
    std::uint16_t numPaletteEntries = 0;
    std::vector<std::uint16_t> colorRecordIndices;
    std::vector<Record> records;
    std::vector<std::uint32_t> types;           // empty: offset 0
    std::vector<std::uint16_t> labels;          // empty: offset 0
    std::vector<std::uint16_t> entryLabels;     // empty: offset 0
    std::optional<std::uint32_t> recordsOffset; // by default where the records are

    Parser::Bytes bytes() const
    {
        const std::uint32_t header = 12 + 2 * std::uint32_t(colorRecordIndices.size()) + (version == 1 ? 12 : 0);
        const std::uint32_t typesAt = header + 4 * std::uint32_t(records.size());
        const std::uint32_t labelsAt = typesAt + 4 * std::uint32_t(types.size());
        const std::uint32_t entryLabelsAt = labelsAt + 2 * std::uint32_t(labels.size());
        BigEndianWriter out;
        out.u16(version).u16(numPaletteEntries).u16(std::uint16_t(colorRecordIndices.size()))
            .u16(std::uint16_t(records.size())).u32(recordsOffset.value_or(header)).u16s(colorRecordIndices);
        if (version == 1)
            out.u32(types.empty() ? 0 : typesAt).u32(labels.empty() ? 0 : labelsAt)
                .u32(entryLabels.empty() ? 0 : entryLabelsAt);
        for (const Record& record : records)
            out.bytes({record[0], record[1], record[2], record[3]});
        for (std::uint32_t type : types)
            out.u32(type);
        out.u16s(labels).u16s(entryLabels);
        return out.data;
    }
};

// A 'name' table of format 0 with the given records (platform, encoding,
// language, name id, bytes of the string).
struct NameRecordBytes {
    std::uint16_t platform, encoding, language, nameID;
    std::string text;  // already encoded
};

Parser::Bytes nameTable(const std::vector<NameRecordBytes>& records)
{
    BigEndianWriter out;
    out.u16(0).u16(std::uint16_t(records.size())).u16(std::uint16_t(6 + 12 * records.size()));
    std::string strings;
    for (const NameRecordBytes& r : records) {
        out.u16(r.platform).u16(r.encoding).u16(r.language).u16(r.nameID).u16(std::uint16_t(r.text.size()))
            .u16(std::uint16_t(strings.size()));
        strings += r.text;
    }
    for (char c : strings)
        out.u8(static_cast<std::uint8_t>(c));
    return out.data;
}

std::string utf16be(std::string_view ascii)
{
    std::string text;
    for (char c : ascii) {
        text += '\0';
        text += c;
    }
    return text;
}

NameRecordBytes windowsName(std::uint16_t id, std::string_view ascii) { return {3, 1, 0x409, id, utf16be(ascii)}; }

const Parser::Bytes labelNames = nameTable({
    {1, 0, 0, 256, "Dawn (Mac)"},  // the first record of an id is the label
    windowsName(256, "Dawn"),
    windowsName(257, "Dusk"),
    windowsName(300, "Ink"),
    windowsName(301, "Paper"),
});

// The same names with a record of odd length in UTF-16: one of the font's
// copyright (id 0), and one more of the label "Paper" (id 301).
const Parser::Bytes brokenCopyright = nameTable({
    {3, 1, 0x409, 0, std::string("\0(\0c", 3)},
    {1, 0, 0, 256, "Dawn (Mac)"},
    windowsName(256, "Dawn"),
    windowsName(257, "Dusk"),
    windowsName(300, "Ink"),
    windowsName(301, "Paper"),
});
const Parser::Bytes brokenPaper = nameTable({
    {1, 0, 0, 256, "Dawn (Mac)"},
    windowsName(256, "Dawn"),
    windowsName(301, "Paper"),
    {3, 1, 0x40C, 301, std::string("\0P\0a", 3)},
});

Preset preset(std::optional<std::string> name, std::optional<std::uint32_t> props, std::vector<SRGBColor> colors)
{
    return Preset{std::move(name), props, std::move(colors)};
}

TEST(FontPaletteExtractorTable, VersionsLabelsTypesAndColours)
{
    const Record redRecord{0x00, 0x00, 0xFF, 0x80};  // red 255, alpha 128
    const Record greenRecord{0x00, 0xFF, 0x00, 0xFF};
    const Record blueRecord{0xFF, 0x00, 0x00, 0xFF};
    const SRGBColor halfRed{1, 0, 0, 128 / 255.0};
    const SRGBColor green{0, 1, 0, 1};
    const SRGBColor blue{0, 0, 1, 1};

    CpalTable v1;
    v1.version = 1;
    v1.numPaletteEntries = 2;
    v1.colorRecordIndices = {0, 1};  // the palettes share record 1
    v1.records = {redRecord, greenRecord, blueRecord};
    v1.types = {1, 0xFFFFFFFF};
    v1.labels = {256, 0xFFFF};
    v1.entryLabels = {301, 999};  // 999 has no record

    CpalTable v1NoArrays = v1;
    v1NoArrays.types.clear();
    v1NoArrays.labels.clear();
    v1NoArrays.entryLabels.clear();

    // Versions 0 and 2 have no offsets after the index list: bytes there are
    // colour records, however much they look like offsets.
    CpalTable v0;
    v0.numPaletteEntries = 1;
    v0.colorRecordIndices = {2, 0};
    v0.records = {Record{0, 0, 0, 1}, Record{0, 0, 0, 4}, redRecord};
    CpalTable v2 = v0;
    v2.version = 2;

    CpalTable noPalettes;
    noPalettes.version = 1;
    noPalettes.numPaletteEntries = 3;
    noPalettes.entryLabels = {300, 0xFFFF, 301};

    struct Case {
        const char* what;
        Parser::Bytes table;
        std::optional<Parser::Bytes> names;
        FontPalette palette;
    };
    const std::vector<Case> cases = {
        {"version 1 with every list", v1.bytes(), labelNames,
         FontPalette{{"Paper", std::nullopt},
                     {preset("Dawn (Mac)", 1, {halfRed, green}), preset(std::nullopt, 0xFFFFFFFF, {green, blue})}}},
        {"version 1 without a name table", v1.bytes(), std::nullopt,
         FontPalette{{std::nullopt, std::nullopt},
                     {preset(std::nullopt, 1, {halfRed, green}), preset(std::nullopt, 0xFFFFFFFF, {green, blue})}}},
        {"version 1 with an unreadable name table", v1.bytes(), Parser::Bytes{0, 0, 0, 9},
         FontPalette{{std::nullopt, std::nullopt},
                     {preset(std::nullopt, 1, {halfRed, green}), preset(std::nullopt, 0xFFFFFFFF, {green, blue})}}},
        {"version 1, all offsets 0", v1NoArrays.bytes(), labelNames,
         FontPalette{{std::nullopt, std::nullopt},
                     {preset(std::nullopt, std::nullopt, {halfRed, green}), preset(std::nullopt, std::nullopt, {green, blue})}}},
        {"version 0", v0.bytes(), labelNames,
         FontPalette{{std::nullopt}, {preset(std::nullopt, std::nullopt, {halfRed}), preset(std::nullopt, std::nullopt, {SRGBColor{0, 0, 0, 1 / 255.0}})}}},
        {"version 2", v2.bytes(), labelNames,
         FontPalette{{std::nullopt}, {preset(std::nullopt, std::nullopt, {halfRed}), preset(std::nullopt, std::nullopt, {SRGBColor{0, 0, 0, 1 / 255.0}})}}},
        {"no palettes", noPalettes.bytes(), labelNames, FontPalette{{"Ink", std::nullopt, "Paper"}, {}}},
        {"a broken name record of another id", v1.bytes(), brokenCopyright,
         FontPalette{{"Paper", std::nullopt},
                     {preset("Dawn (Mac)", 1, {halfRed, green}), preset(std::nullopt, 0xFFFFFFFF, {green, blue})}}},
        {"a broken record of the label's own id", v1.bytes(), brokenPaper,
         FontPalette{{std::nullopt, std::nullopt},
                     {preset("Dawn (Mac)", 1, {halfRed, green}), preset(std::nullopt, 0xFFFFFFFF, {green, blue})}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontPaletteExtractor::extract(c.table, c.names), std::optional<FontPalette>(c.palette)) << c.what;

    EXPECT_EQ(FontPaletteExtractor::extract(std::nullopt, labelNames), std::nullopt);
}

TEST(FontPaletteExtractorTable, ShortOrOverclaimingTablesFailWhole)
{
    CpalTable good;
    good.version = 1;
    good.numPaletteEntries = 2;
    good.colorRecordIndices = {0, 2};
    good.records = {Record{}, Record{}, Record{}, Record{}};
    good.types = {1, 2};
    good.labels = {256, 257};
    good.entryLabels = {300, 301};
    ASSERT_NO_THROW(FontPaletteExtractor::extract(good.bytes(), labelNames));
    const Parser::Bytes whole = good.bytes();
    auto cut = [&](std::size_t size) { return Parser::Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size)); };

    // Records may be followed by other lists, so only the end of the table
    // limits them.
    CpalTable indexPastEnd = good;
    indexPastEnd.version = 0;
    indexPastEnd.types.clear();
    indexPastEnd.labels.clear();
    indexPastEnd.entryLabels.clear();
    indexPastEnd.colorRecordIndices = {0, 3};  // palette 1 would need records 3 and 4
    CpalTable indexFarPastEnd = good;
    indexFarPastEnd.colorRecordIndices = {0xFFFF, 0};
    CpalTable recordsPastEnd = good;
    recordsPastEnd.recordsOffset = 0xFFFFFFF0;  // 32-bit offset plus index must not wrap

    struct Case {
        const char* what;
        Parser::Bytes table;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut", cut(10)},
        {"index list cut", cut(14)},
        {"version 1 offsets cut", cut(24)},
        {"cut inside the colour records", cut(35)},
        {"type list cut", cut(48)},
        {"label list cut", cut(54)},
        {"entry label list cut", cut(whole.size() - 1)},
        {"a palette's records run past the end", indexPastEnd.bytes()},
        {"a palette's first record lies past the end", indexFarPastEnd.bytes()},
        {"colour records past the end", recordsPastEnd.bytes()},
    };
    for (const Case& c : cases) {
        try {
            FontPaletteExtractor::extract(c.table, labelNames);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error<PE>& error) {
            EXPECT_EQ(error.code, PE::outOfBounds) << c.what;
        }
    }
}

TEST(FontPaletteExtractorTable, OverlappingRecordsCannotClaimBillionsOfColours)
{
    // 65,535 palettes of 65,535 entries, all starting at record 0: under
    // 400 kB of table claiming 4,294,836,225 colours.
    CpalTable hostile;
    hostile.numPaletteEntries = 0xFFFF;
    hostile.colorRecordIndices.assign(0xFFFF, 0);
    hostile.records.assign(0xFFFF, Record{1, 2, 3, 4});
    try {
        FontPaletteExtractor::extract(hostile.bytes(), std::nullopt);
        ADD_FAILURE() << "no error";
    } catch (const Error<PE>& error) {
        EXPECT_EQ(error.code, PE::outOfBounds);
        EXPECT_NE(error.message().find("65535 palettes"), std::string::npos) << error.message();
    }

    // Up to the limit, overlapping records are read like any others.
    CpalTable atLimit;
    atLimit.numPaletteEntries = 0x4000;
    atLimit.colorRecordIndices.assign(FontPaletteExtractor::maximumColorCount / 0x4000, 0);
    atLimit.records.assign(0x4000, Record{0, 0, 0xFF, 0xFF});
    const std::optional<FontPalette> read = FontPaletteExtractor::extract(atLimit.bytes(), std::nullopt);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->presets.size(), 64u);
    EXPECT_EQ(read->presets.back().colors.size(), 0x4000u);
    EXPECT_EQ(read->presets.back().colors.back(), red);

    CpalTable overLimit = atLimit;
    overLimit.colorRecordIndices.push_back(0);
    EXPECT_THROW(FontPaletteExtractor::extract(overLimit.bytes(), std::nullopt), Error<PE>);
}

TEST(FontPaletteExtractorFonts, FixtureFaces)
{
    const FontPalette color{
        {"Ink", "Paper", std::nullopt},
        {preset("Daylight", 1, {red, SRGBColor{0, 1, 0, 128 / 255.0}, SRGBColor{0, 0, 1, 1}}),
         preset(std::nullopt, 2, {black, white, SRGBColor{51 / 255.0, 102 / 255.0, 153 / 255.0, 1}})}};
    struct Case {
        std::string file;
        std::optional<FontPalette> palette;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestColor-Regular.ttf", color},
        // Version 1 whose type, label and entry-label arrays are all absent.
        {"fonts/GlyphoraTestNullOffsets-Regular.ttf",
         FontPalette{{std::nullopt, std::nullopt},
                     {preset(std::nullopt, std::nullopt, {red, SRGBColor{0, 0, 1, 1}}),
                      preset(std::nullopt, std::nullopt, {SRGBColor{0, 1, 0, 1}, SRGBColor{1, 1, 0, 1}})}}},
        {"fonts/GlyphoraTest-Regular.ttf", std::nullopt},
        {"fonts/GlyphoraTestVariable.ttf", std::nullopt},
        {"fontface/GlyphoraTest-Type1.pfa", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontPaletteExtractor::extract(FontFace(fixture(c.file))), c.palette) << c.file;

    for (const char* file : {"fonts/bad-cpal-huge-counts.ttf", "fonts/bad-cpal-records-past-end.ttf",
                             "fonts/bad-cpal-index-past-end.ttf"}) {
        const FontFace face(fixture(file));
        try {
            FontPaletteExtractor::extract(face);
            ADD_FAILURE() << file << ": no error";
        } catch (const Error<PE>& error) {
            EXPECT_EQ(error.code, PE::outOfBounds) << file;
        }
    }
}

} // namespace
