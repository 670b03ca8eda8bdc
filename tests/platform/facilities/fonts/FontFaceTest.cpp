#include "platform/facilities/fonts/FontFace.h"

#include "foundation/Error.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace glyphora;
using glyphora::testing::fixture;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using FaceError = FontFace::FaceError;

namespace {

constexpr std::uint32_t tag(const char (&text)[5]) { return FontFace::tag(text); }

fs::path face(const std::string& name) { return fixture("fontface/" + name); }

std::uint32_t be32(const std::string& bytes, std::size_t at)
{
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16)
        | (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

void putBE32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
}

// Position of a table's directory record in a single-face sfnt file.
std::size_t directoryRecord(const std::string& sfnt, std::uint32_t wanted)
{
    unsigned count = (std::uint8_t(sfnt[4]) << 8) | std::uint8_t(sfnt[5]);
    for (unsigned n = 0; n < count; ++n) {
        std::size_t record = 12 + 16 * n;
        if (be32(sfnt, record) == wanted)
            return record;
    }
    ADD_FAILURE() << "no such table in the fixture";
    return 0;
}

template <typename F>
std::optional<FaceError> errorOf(F&& action)
{
    try {
        action();
    } catch (const Error<FaceError>& error) {
        return error.code;
    }
    return std::nullopt;
}

} // namespace

namespace glyphora {
void PrintTo(FontFace::FaceError error, std::ostream* out)
{
    static const char* const names[] = {"fileNotFound", "unreadableFile", "unknownFormat", "invalidFont",
                                        "noSuchFace", "invalidTable", "readerUnavailable"};
    *out << names[static_cast<int>(error)];
}
} // namespace glyphora

namespace {
// A test name from a fixture's file name: "GlyphoraTest.ttc" -> "GlyphoraTest_ttc".
std::string nameFrom(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}
} // namespace

TEST(FontFaceTag, PutsTheFirstCharacterInTheMostSignificantByte)
{
    EXPECT_EQ(tag("glyf"), 0x676C7966u);
    EXPECT_EQ(tag("CFF "), 0x43464620u);
    EXPECT_EQ(tag("OS/2"), 0x4F532F32u);
}

struct FaceCase {
    std::string file;
    int index;
    int faces;
    std::string postScriptName;
    std::string format;
    bool sfnt;
    unsigned glyphs;
    unsigned unitsPerEm;
    FontFace::BoundingBox box;
};
void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.file << " #" << c.index; }

class FontFaceOpening : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FontFaceOpening, ReadsTheHeaderFactsOfTheFace)
{
    const FaceCase& c = GetParam();
    fs::path path = c.file.starts_with("system/") ? fixture(c.file) : face(c.file);
    EXPECT_EQ(FontFace::faceCount(path), c.faces);

    FontFace font(path, c.index);
    EXPECT_EQ(font.fileFaceCount(), c.faces);
    EXPECT_EQ(font.path(), path);
    EXPECT_EQ(font.faceIndex(), c.index);
    EXPECT_EQ(font.postScriptName(), c.postScriptName);
    EXPECT_EQ(font.formatName(), c.format);
    EXPECT_EQ(font.isSfnt(), c.sfnt);
    EXPECT_TRUE(font.isScalable());
    EXPECT_EQ(font.glyphCount(), c.glyphs);
    EXPECT_EQ(font.unitsPerEm(), c.unitsPerEm);
    EXPECT_EQ(font.boundingBox(), c.box);
    if (c.sfnt)
        EXPECT_THAT(font.tableTags(), Contains(tag("head")));
    else
        EXPECT_THAT(font.tableTags(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FontFaceOpening,
    ::testing::Values(
        FaceCase{"GlyphoraTest-Regular.ttf", 0, 1, "GlyphoraTest-Regular", "TrueType", true, 6, 1000, {50, -120, 550, 760}},
        FaceCase{"GlyphoraTestCFF-Regular.otf", 0, 1, "GlyphoraTestCFF-Regular", "CFF", true, 6, 1000, {50, -120, 550, 760}},
        FaceCase{"GlyphoraTest.ttc", 1, 2, "GlyphoraTest-Bold", "TrueType", true, 6, 1000, {50, -120, 550, 760}},
        FaceCase{"GlyphoraTest.dfont", 1, 2, "GlyphoraTest-Bold", "TrueType", true, 6, 1000, {50, -120, 550, 760}},
        // Three named instances, still one face.
        FaceCase{"GlyphoraTestVariable.ttf", 0, 1, "GlyphoraTestVariable-Regular", "TrueType", true, 6, 1000, {50, -120, 550, 760}},
        FaceCase{"GlyphoraTestMany-Regular.woff", 0, 1, "GlyphoraTestMany-Regular", "TrueType", true, 4000, 1000, {0, 0, 0, 0}},
        FaceCase{"GlyphoraTest-Type1.pfa", 0, 1, "GlyphoraTest-Type1", "Type 1", false, 2, 1000, {0, -120, 600, 760}},
        FaceCase{"GlyphoraTest-Type1.pfb", 0, 1, "GlyphoraTest-Type1", "Type 1", false, 2, 1000, {0, -120, 600, 760}},
        FaceCase{"system/DejaVuSans.ttf", 0, 1, "DejaVuSans", "TrueType", true, 6253, 2048, {-2090, -948, 3673, 2524}}),
    [](const auto& info) { return nameFrom(info.param.file + "_" + std::to_string(info.param.index)); });

TEST(FontFaceTables, ListsTheTableDirectoryAndCopiesTables)
{
    FontFace font(face("GlyphoraTest-Regular.ttf"));
    std::vector<std::uint32_t> expected = {tag("GSUB"), tag("OS/2"), tag("cmap"), tag("glyf"), tag("head"), tag("hhea"),
                                           tag("hmtx"), tag("loca"), tag("maxp"), tag("name"), tag("post")};
    EXPECT_EQ(font.tableTags(), expected);

    auto head = font.copyTable(tag("head"));
    ASSERT_TRUE(head.has_value());
    ASSERT_EQ(head->size(), 54u);
    std::string bytes(head->begin(), head->end());
    EXPECT_EQ(be32(bytes, 12), 0x5F0F3CF5u);  // the magic number
    EXPECT_EQ((std::uint8_t(bytes[18]) << 8) | std::uint8_t(bytes[19]), 1000);  // unitsPerEm

    // The copy is exactly the bytes the file holds for that table.
    std::string file = readFile(face("GlyphoraTest-Regular.ttf"));
    std::size_t record = directoryRecord(file, tag("cmap"));
    auto cmap = font.copyTable(tag("cmap"));
    ASSERT_TRUE(cmap.has_value());
    EXPECT_EQ(std::string(cmap->begin(), cmap->end()), file.substr(be32(file, record + 8), be32(file, record + 12)));
}

TEST(FontFaceTables, AnswersNothingForTablesTheFaceLacks)
{
    FontFace truetype(face("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(truetype.copyTable(tag("CFF ")), std::nullopt);
    EXPECT_EQ(truetype.copyTable(tag("fvar")), std::nullopt);
    // Tag 0 is FreeType's way of asking for the whole file: not a table.
    EXPECT_EQ(truetype.copyTable(0), std::nullopt);

    FontFace type1(face("GlyphoraTest-Type1.pfa"));
    EXPECT_EQ(type1.copyTable(tag("head")), std::nullopt);
    EXPECT_EQ(type1.copyTable(tag("name")), std::nullopt);
}

TEST(FontFaceTables, EachFaceOfACollectionHasItsOwnTables)
{
    FontFace regular(face("GlyphoraTest.ttc"), 0);
    FontFace bold(face("GlyphoraTest.ttc"), 1);
    EXPECT_NE(regular.copyTable(tag("name")), bold.copyTable(tag("name")));
    EXPECT_NE(regular.copyTable(tag("OS/2")), bold.copyTable(tag("OS/2")));
    EXPECT_EQ(regular.name(2), "Regular");
    EXPECT_EQ(bold.name(2), "Bold");
}

// The 'hmtx' and 'loca' tables of this font are each larger than the whole
// WOFF file: only the decompressed font bounds them.
TEST(FontFaceTables, WoffTablesComeDecompressed)
{
    fs::path woffPath = face("GlyphoraTestMany-Regular.woff");
    FontFace woff(woffPath);
    FontFace ttf(face("GlyphoraTestMany-Regular.ttf"));
    EXPECT_EQ(woff.tableTags(), ttf.tableTags());
    for (std::uint32_t t : {tag("hmtx"), tag("loca"), tag("cmap"), tag("name"), tag("maxp")}) {
        auto fromWoff = woff.copyTable(t);
        ASSERT_TRUE(fromWoff.has_value());
        EXPECT_EQ(fromWoff, ttf.copyTable(t));
    }
    EXPECT_GT(woff.copyTable(tag("hmtx"))->size(), fs::file_size(woffPath));
}

struct DamagedDirectoryCase {
    std::uint32_t table;
    std::uint32_t offsetDelta;
    std::uint32_t length;
    bool offered;
};
void PrintTo(const DamagedDirectoryCase& c, std::ostream* out)
{
    *out << std::hex << c.table << " +" << c.offsetDelta << " length " << c.length << std::dec;
}

class FontFaceDamagedDirectory : public ::testing::TestWithParam<DamagedDirectoryCase> {};

// A table directory that points past the end of the file must neither crash
// nor make the handle allocate what the directory claims.
TEST_P(FontFaceDamagedDirectory, NeverReachesPastTheFile)
{
    const auto& c = GetParam();
    std::string file = readFile(face("GlyphoraTest-Regular.ttf"));
    std::size_t record = directoryRecord(file, c.table);
    putBE32(file, record + 8, be32(file, record + 8) + c.offsetDelta);
    putBE32(file, record + 12, c.length);
    fs::path path = makeTempDir("damaged") / "damaged.ttf";
    writeFile(path, file);

    FontFace font(path);
    std::uint32_t wanted = c.table;
    auto table = font.copyTable(wanted);
    if (c.offered) {
        EXPECT_THAT(font.tableTags(), Contains(wanted));
        ASSERT_TRUE(table.has_value());
        EXPECT_LE(table->size(), file.size());
    } else {
        EXPECT_THAT(font.tableTags(), Not(Contains(wanted)));
        EXPECT_EQ(table, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directory, FontFaceDamagedDirectory,
    ::testing::Values(DamagedDirectoryCase{tag("post"), 0, 0x7FFFFFF0u, false},
                      DamagedDirectoryCase{tag("post"), 0x10000000u, 32, false},
                      // Metrics tables are cut at the end of the file instead.
                      DamagedDirectoryCase{tag("hmtx"), 0, 0x7FFFFFF0u, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The directory's tags that the reader dropped, so that a damaged face can
// say why it reads as if it lacked them.
TEST(FontFaceDamagedDirectory, NamesTheTablesItDropped)
{
    struct Case {
        fs::path file;
        int index;
        std::vector<std::uint32_t> unreadable;
    };
    const std::vector<Case> cases = {
        {face("GlyphoraTest-Regular.ttf"), 0, {}},
        {fixture("fonts/GlyphoraTest.ttc"), 1, {}},
        {face("GlyphoraTest.ttc"), 1, {}},
        {face("GlyphoraTest.dfont"), 1, {}},
        {fixture("fonts/GlyphoraTest-Regular.woff"), 0, {}},
        {fixture("fonts/GlyphoraTest-Regular.woff2"), 0, {}},
        {face("GlyphoraTest-Type1.pfb"), 0, {}},
        {fixture("fonts/bad-table-offset-past-end.ttf"), 0, {tag("name")}},
        // Cut at 60%: every table after the glyphs ends past the file.
        {fixture("fonts/bad-truncated-data.ttf"), 0, {tag("GDEF"), tag("GPOS"), tag("GSUB"), tag("name"), tag("post")}},
    };
    for (const Case& c : cases) {
        FontFace font(c.file, c.index);
        EXPECT_EQ(font.unreadableTableTags(), c.unreadable) << c.file;
        for (std::uint32_t dropped : c.unreadable)
            EXPECT_THAT(font.tableTags(), Not(Contains(dropped))) << c.file;
    }

    // A directory that claims more records than the file holds reads only
    // the records that are there.
    std::string file = readFile(face("GlyphoraTest-Regular.ttf"));
    file[4] = '\xFF';
    file[5] = '\xFF';
    const fs::path path = makeTempDir("count") / "count.ttf";
    writeFile(path, file);
    try {
        FontFace font(path);
        EXPECT_NO_THROW(font.unreadableTableTags());
    } catch (const Error<FaceError>&) {
        // Refused when opened: nothing to ask.
    }
}

// FreeType fills its OS/2 and 'post' records with a fixed number of bytes,
// reading on into the next table when one is cut short. Only what lies
// within a table counts.
TEST(FontFaceDamagedDirectory, FieldsPastTheEndOfAShortTableAreNotRead)
{
    // The bold italic fixture with OS/2 cut after the width class and 'post'
    // after its version: the bytes FreeType reads past them are the real
    // ones, so only the lengths can tell.
    std::string file = readFile(fixture("fonts/GlyphoraTestFacts-BoldItalic.ttf"));
    putBE32(file, directoryRecord(file, tag("OS/2")) + 12, 20);
    putBE32(file, directoryRecord(file, tag("post")) + 12, 4);
    const fs::path path = makeTempDir("short") / "short.ttf";
    writeFile(path, file);
    FontFace font(path);
    const FontFace::StyleFacts facts = font.styleFacts();
    EXPECT_EQ(facts.weightClass, 700);
    EXPECT_EQ(facts.widthClass, 7);
    // Without fsSelection the header's macStyle tells bold and italic.
    EXPECT_TRUE(facts.bold);
    EXPECT_TRUE(facts.italic);
    EXPECT_EQ(facts.italicAngle, 0);
    EXPECT_EQ(font.verticalMetrics().xHeight, std::nullopt);

    // The fixture whose OS/2 table is 20 bytes long: the x-height FreeType
    // reports is taken from the 'hmtx' table that follows it.
    FontFace cut(fixture("fonts/bad-os2-short.ttf"));
    EXPECT_EQ(cut.verticalMetrics().xHeight, std::nullopt);
    EXPECT_EQ(cut.styleFacts(), (FontFace::StyleFacts{600, 3, 0, false, false}));
}

struct NameCase {
    std::string file;
    std::uint16_t nameID;
    std::optional<std::string> expected;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.file << " name " << c.nameID; }

class FontFaceNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FontFaceNames, PicksAndDecodesTheEnglishRecord)
{
    const auto& c = GetParam();
    FontFace font(face(c.file));
    EXPECT_EQ(font.name(c.nameID), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FontFaceNames,
    ::testing::Values(
        // Windows US English wins over a different Mac record and a French one.
        NameCase{"GlyphoraTest-Regular.ttf", 1, "Glyphora Test"},
        NameCase{"GlyphoraTest-Regular.ttf", 4, "Glyphora Test Regular"},
        NameCase{"GlyphoraTest-Regular.ttf", 6, "GlyphoraTest-Regular"},
        // Mac English, in Mac Roman, wins over a French Windows record.
        NameCase{"GlyphoraTest-Regular.ttf", 256, "Caf\u00e9 cr\u00e8me \u2260 \u03c0"},
        // Only a French record: the first decodable record.
        NameCase{"GlyphoraTest-Regular.ttf", 257, "\u00c9t\u00e9"},
        NameCase{"GlyphoraTest-Regular.ttf", 258, "Clef \U0001D11E"},
        // Only Mac Japanese, which is not decoded here.
        NameCase{"GlyphoraTest-Regular.ttf", 259, std::nullopt},
        NameCase{"GlyphoraTest-Regular.ttf", 260, "A\uFFFDB\uFFFD"},
        NameCase{"GlyphoraTest-Regular.ttf", 999, std::nullopt},
        // Type 1 faces answer from their font dictionary.
        NameCase{"GlyphoraTest-Type1.pfa", 0, "Made for Glyphora's tests"},
        NameCase{"GlyphoraTest-Type1.pfa", 1, "Glyphora Test Type1"},
        NameCase{"GlyphoraTest-Type1.pfa", 2, "Regular"},
        NameCase{"GlyphoraTest-Type1.pfa", 4, "Glyphora Test Type1"},
        NameCase{"GlyphoraTest-Type1.pfb", 5, "001.000"},
        NameCase{"GlyphoraTest-Type1.pfb", 6, "GlyphoraTest-Type1"},
        NameCase{"GlyphoraTest-Type1.pfb", 3, std::nullopt}),
    [](const auto& info) { return nameFrom(info.param.file + "_" + std::to_string(info.param.nameID)); });

struct BadFileCase {
    std::string label;
    std::string bytes;
    FaceError expected;
};
void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.label; }

class FontFaceBadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(FontFaceBadFiles, RaiseAClearError)
{
    const auto& c = GetParam();
    fs::path path = makeTempDir("bad") / "font";
    writeFile(path, c.bytes);
    EXPECT_EQ(errorOf([&] { FontFace font(path); }), c.expected);
    EXPECT_EQ(errorOf([&] { FontFace font(path, 0, FontFace::FileReading::readWhole); }), c.expected);
    EXPECT_EQ(errorOf([&] { FontFace::faceCount(path); }), c.expected);
}

std::string randomBytes()
{
    std::mt19937 generator(20240229);
    std::string bytes(4096, '\0');
    for (char& b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    bytes[0] = 'X';  // never a known signature by chance
    return bytes;
}

std::string prefixOf(const std::string& name, std::size_t length) { return readFile(face(name)).substr(0, length); }

std::string woffHeaderOnly(const char* signature)
{
    std::string header(44, '\0');
    header.replace(0, 4, signature);
    putBE32(header, 4, 0x00010000);
    putBE32(header, 8, 44);
    header[13] = 1;  // one table, whose directory entry is missing
    return header;
}

std::string collectionPointingOutside()
{
    std::string bytes = "ttcf";
    bytes += std::string("\x00\x01\x00\x00\x00\x00\x00\x01", 8);
    bytes += std::string("\x00\x10\x00\x00", 4);  // face 0 at 1 MiB
    bytes += std::string(64, '\0');
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FontFaceBadFiles,
    ::testing::Values(BadFileCase{"Empty", "", FaceError::unknownFormat},
                      BadFileCase{"RandomBytes", randomBytes(), FaceError::unknownFormat},
                      BadFileCase{"PlainText", "Not a font at all.\n", FaceError::unknownFormat},
                      BadFileCase{"TruncatedTrueType", prefixOf("GlyphoraTest-Regular.ttf", 100), FaceError::invalidFont},
                      BadFileCase{"TruncatedType1", prefixOf("GlyphoraTest-Type1.pfa", 700), FaceError::invalidFont},
                      BadFileCase{"WoffHeaderOnly", woffHeaderOnly("wOFF"), FaceError::invalidFont},
                      BadFileCase{"Woff2HeaderOnly", woffHeaderOnly("wOF2"), FaceError::invalidFont},
                      BadFileCase{"CollectionPointingOutside", collectionPointingOutside(), FaceError::invalidFont}),
    [](const auto& info) { return info.param.label; });

TEST(FontFaceErrors, PathsThatAreNotReadableFontFiles)
{
    fs::path dir = makeTempDir("paths");
    EXPECT_EQ(errorOf([&] { FontFace font(dir / "missing.ttf"); }), FaceError::fileNotFound);
    EXPECT_EQ(errorOf([&] { FontFace::faceCount(dir / "missing.ttf"); }), FaceError::fileNotFound);
    EXPECT_EQ(errorOf([&] { FontFace::readFile(dir / "missing.ttf"); }), FaceError::fileNotFound);
    EXPECT_EQ(errorOf([&] { FontFace font(dir); }), FaceError::unreadableFile);
    EXPECT_EQ(errorOf([&] { FontFace::readFile(dir); }), FaceError::unreadableFile);

    // Opening a pipe would wait for a writer for ever.
    fs::path pipe = dir / "pipe.ttf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(errorOf([&] { FontFace font(pipe); }), FaceError::unreadableFile);
    EXPECT_EQ(errorOf([&] { FontFace::readFile(pipe); }), FaceError::unreadableFile);

    if (geteuid() != 0) {
        fs::path locked = dir / "locked.ttf";
        fs::copy_file(face("GlyphoraTest-Regular.ttf"), locked);
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(errorOf([&] { FontFace font(locked); }), FaceError::unreadableFile);
    }
}

TEST(FontFaceErrors, FaceIndexOutsideTheFile)
{
    struct Case {
        const char* file;
        int index;
    };
    for (Case c : {Case{"GlyphoraTest.ttc", 2}, Case{"GlyphoraTest.dfont", 2}, Case{"GlyphoraTest-Regular.ttf", 1},
                   Case{"GlyphoraTest-Type1.pfb", 1}, Case{"GlyphoraTest-Regular.ttf", -1},
                   // Beyond 16 bits FreeType would read a named-instance index.
                   Case{"GlyphoraTestVariable.ttf", 0x10000}}) {
        SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.index));
        EXPECT_EQ(errorOf([&] { FontFace font(face(c.file), c.index); }), FaceError::noSuchFace);
        EXPECT_EQ(errorOf([&] { FontFace font(face(c.file), c.index, FontFace::FileReading::readWhole); }),
                  FaceError::noSuchFace);
    }
}

// Says the same things as `mapped`.
void expectSameFace(const FontFace& whole, const FontFace& mapped)
{
    EXPECT_EQ(whole.fileFaceCount(), mapped.fileFaceCount());
    EXPECT_EQ(whole.formatName(), mapped.formatName());
    EXPECT_EQ(whole.postScriptName(), mapped.postScriptName());
    for (std::uint16_t id : {1, 2, 4, 5, 6})
        EXPECT_EQ(whole.name(id), mapped.name(id)) << "name " << id;
    EXPECT_EQ(whole.glyphCount(), mapped.glyphCount());
    EXPECT_EQ(whole.boundingBox(), mapped.boundingBox());
    EXPECT_EQ(whole.languages(), mapped.languages());
    const auto tags = mapped.tableTags();
    ASSERT_EQ(whole.tableTags(), tags);
    for (const auto tag : tags)
        EXPECT_EQ(whole.copyTable(tag), mapped.copyTable(tag)) << "table " << tag;
}

TEST(FontFaceReading, AFileReadWholeAnswersAsAMappedOne)
{
    // Every fixture, the damaged ones and the suitcase included: the same
    // faces open or fail the same way, and say the same things, also when
    // every face of a file opens from one reading of it.
    std::size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fixture(""))) {
        if (!entry.is_regular_file())
            continue;
        std::shared_ptr<const FontFace::FileData> file;
        const auto readError = errorOf([&] { file = FontFace::readFile(entry.path()); });
        for (int index = 0;; ++index) {
            SCOPED_TRACE(entry.path().string() + " #" + std::to_string(index));
            std::optional<FontFace> mapped, whole, shared;
            const auto mappedError = errorOf([&] { mapped.emplace(entry.path(), index); });
            const auto wholeError =
                errorOf([&] { whole.emplace(entry.path(), index, FontFace::FileReading::readWhole); });
            ASSERT_EQ(wholeError, mappedError);
            // A file that is no font file at all fails the reading already.
            ASSERT_EQ(file ? errorOf([&] { shared.emplace(file, index); }) : readError, mappedError);
            if (!mapped)
                break;
            ++compared;
            expectSameFace(*shared, *mapped);
            EXPECT_EQ(whole->fileFaceCount(), mapped->fileFaceCount());
            EXPECT_EQ(whole->formatName(), mapped->formatName());
            EXPECT_EQ(whole->postScriptName(), mapped->postScriptName());
            for (std::uint16_t id : {1, 2, 4, 5, 6})
                EXPECT_EQ(whole->name(id), mapped->name(id)) << "name " << id;
            EXPECT_EQ(whole->glyphCount(), mapped->glyphCount());
            EXPECT_EQ(whole->unitsPerEm(), mapped->unitsPerEm());
            EXPECT_EQ(whole->boundingBox(), mapped->boundingBox());
            EXPECT_EQ(whole->styleFacts(), mapped->styleFacts());
            EXPECT_EQ(whole->glyphForCharacter(U'A'), mapped->glyphForCharacter(U'A'));
            EXPECT_EQ(whole->languages(), mapped->languages());
            EXPECT_EQ(whole->unreadableTableTags(), mapped->unreadableTableTags());
            const auto tags = mapped->tableTags();
            ASSERT_EQ(whole->tableTags(), tags);
            for (const auto tag : tags) {
                const auto wholeTable = errorOf([&] { (void)whole->copyTable(tag); });
                ASSERT_EQ(wholeTable, errorOf([&] { (void)mapped->copyTable(tag); })) << "table " << tag;
                if (!wholeTable) {
                    EXPECT_EQ(whole->copyTable(tag), mapped->copyTable(tag)) << "table " << tag;
                }
            }
            if (index + 1 >= mapped->fileFaceCount())
                break;
        }
    }
    EXPECT_GE(compared, 40u) << "the fixtures were not found";
}

TEST(FontFaceReading, TheFacesOfOneReadingKeepItWhileTheyAreOpen)
{
    // A collection padded beyond the size that is read whole, so that its
    // bytes are mapped; and the same collection as it is, read whole.
    const fs::path dir = makeTempDir("reading");
    const std::string collection = readFile(face("GlyphoraTest.ttc"));
    writeFile(dir / "large.ttc", collection + std::string(std::size_t(5) << 20, '\0'));
    writeFile(dir / "small.ttc", collection);
    for (const char* name : {"large.ttc", "small.ttc"}) {
        SCOPED_TRACE(name);
        auto file = FontFace::readFile(dir / name);
        std::vector<FontFace> faces;
        faces.emplace_back(file, 0);
        faces.emplace_back(file, 1);
        EXPECT_EQ(errorOf([&] { FontFace font(file, 2); }), FaceError::noSuchFace);
        file.reset();
        // The faces still read the bytes: the reading lives as long as they do.
        for (int index = 0; index < 2; ++index)
            expectSameFace(faces[std::size_t(index)], FontFace(dir / name, index));
    }
}

TEST(FontFaceHandles, MoveKeepsTheFaceOpen)
{
    FontFace first(face("GlyphoraTest.ttc"), 1);
    FontFace moved(std::move(first));
    EXPECT_EQ(moved.postScriptName(), "GlyphoraTest-Bold");
    FontFace other(face("GlyphoraTest-Regular.ttf"));
    other = std::move(moved);
    EXPECT_EQ(other.postScriptName(), "GlyphoraTest-Bold");
    EXPECT_EQ(other.faceIndex(), 1);
}

TEST(FontFaceHandles, OutliveTheThreadThatOpenedThem)
{
    std::optional<FontFace> handle;
    std::thread([&] { handle.emplace(face("GlyphoraTest.dfont"), 1); }).join();
    // The opening thread is gone; its reader must still be alive.
    EXPECT_EQ(handle->postScriptName(), "GlyphoraTest-Bold");
    EXPECT_TRUE(handle->copyTable(FontFace::tag("glyf")).has_value());
    handle.reset();
}

TEST(FontFaceHandles, SeparateHandlesWorkInParallel)
{
    const std::vector<std::string> files = {"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf",
                                            "GlyphoraTestMany-Regular.woff", "GlyphoraTest-Type1.pfb"};
    std::vector<std::string> expected;
    for (const auto& file : files)
        expected.push_back(FontFace(face(file)).postScriptName());

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    std::vector<std::optional<FontFace>> handedOver(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                std::size_t which = (t + round) % files.size();
                FontFace font(face(files[which]));
                if (font.postScriptName() != expected[which] || (font.isSfnt() && !font.copyTable(FontFace::tag("name"))))
                    ++mismatches;
            }
            // One handle per thread leaves it, to be closed on another thread
            // while the others still open faces.
            handedOver[t].emplace(face(files[t % files.size()]));
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    for (std::size_t t = 0; t < handedOver.size(); ++t)
        EXPECT_EQ(handedOver[t]->postScriptName(), expected[t % files.size()]);
}

TEST(FontFaceDamage, SoundFacesOfEveryFormatHaveNone)
{
    // Sfnt faces by their directory and one glyph drawn, the others (Type 1)
    // by the glyph alone; a suitcase's offsets count from its font resource.
    struct Case {
        fs::path file;
        int index;
    };
    const std::vector<Case> cases{
        {face("GlyphoraTest-Regular.ttf"), 0},          {face("GlyphoraTestCFF-Regular.otf"), 0},
        {face("GlyphoraTest.ttc"), 0},                  {face("GlyphoraTest.ttc"), 1},
        {face("GlyphoraTest.dfont"), 0},                {face("GlyphoraTest.dfont"), 1},
        {face("GlyphoraTestMany-Regular.woff"), 0},     {face("GlyphoraTestVariable.ttf"), 0},
        {face("GlyphoraTest-Type1.pfa"), 0},            {face("GlyphoraTest-Type1.pfb"), 0},
        {face("GlyphoraTestCFF-Type1.pfb"), 0},         {face("GlyphoraTestMono-Type1.pfb"), 0},
        {fixture("fonts/GlyphoraTestCBDT-Regular.ttf"), 0}, {fixture("fonts/GlyphoraTestSbix-Regular.ttf"), 0},
        {fixture("fonts/GlyphoraTestBitmap-Regular.ttf"), 0}, {fixture("fonts/GlyphoraTestCOLRv1-Regular.ttf"), 0},
        {fixture("fonts/GlyphoraTest-Regular.woff2"), 0}, {fixture("system/DejaVuSans.ttf"), 0},
    };
    for (const auto& c : cases) {
        FontFace font(c.file, c.index);
        const std::optional<std::string> damage = font.damage();
        EXPECT_FALSE(damage) << c.file.filename() << " #" << c.index << ": " << *damage;
    }
}
