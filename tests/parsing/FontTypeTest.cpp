#include "parsing/FontType.h"

#include "foundation/Error.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace fs = std::filesystem;
using namespace glyphora;
using glyphora::testing::fixture;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;

namespace glyphora {
void PrintTo(FontType type, std::ostream* out) { *out << type.rawValue(); }
} // namespace glyphora

namespace {

std::string be32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string be16(std::uint16_t value) { return {static_cast<char>(value >> 8), static_cast<char>(value)}; }

// An sfnt header with `tables` directory entries of zeros behind it.
std::string sfntHeader(const std::string& version, std::uint16_t tables, std::size_t directoryEntries)
{
    return version + be16(tables) + std::string(6, '\0') + std::string(16 * directoryEntries, '\0');
}

// A resource fork in a plain file holding one resource of `type`.
std::string suitcase(const std::string& type, bool mapHeaderIsCopy = true, std::uint32_t mapOffsetShift = 0)
{
    std::string data = be32(4) + "DATA";
    std::string typeList = be16(0) + type + be16(0) + be16(10);
    std::string refs = be16(128) + be16(0xFFFF) + be32(0) + be32(0);
    std::string mapBody = std::string(4 + 2 + 2, '\0') + be16(28) + be16(28 + typeList.size() + refs.size());
    std::uint32_t dataOffset = 256;
    std::uint32_t mapOffset = dataOffset + data.size();
    std::uint32_t mapLength = 16 + mapBody.size() + typeList.size() + refs.size();
    std::string header = be32(dataOffset) + be32(mapOffset - mapOffsetShift) + be32(data.size()) + be32(mapLength);
    std::string map = (mapHeaderIsCopy ? header : std::string(16, '\0')) + mapBody + typeList + refs;
    return header + std::string(dataOffset - 16, '\0') + data + map;
}

std::string collectionOf(const std::string& firstFaceVersion)
{
    return "ttcf" + be32(0x00010000) + be32(1) + be32(16) + sfntHeader(firstFaceVersion, 1, 1);
}

fs::path fileWith(const std::string& bytes, const std::string& name = "candidate")
{
    fs::path path = makeTempDir("type") / name;
    writeFile(path, bytes);
    return path;
}

} // namespace

TEST(FontTypeRawValues, MapEachCaseToItsIdentifier)
{
    const std::vector<std::pair<FontType, std::string>> table = {
        {FontType::otf, "public.opentype-font"},
        {FontType::ttf, "public.truetype-ttf-font"},
        {FontType::woff, "org.w3c.woff"},
        {FontType::woff2, "org.w3c.woff2"},
        {FontType::dfont, "com.apple.truetype-datafork-suitcase-font"},
        {FontType::ttc, "public.truetype-collection-font"},
        {FontType::otc, "public.opentype-collection-font"},
        {FontType::suit, "com.apple.font-suitcase"},
        {FontType::lwfn, "com.adobe.postscript-lwfn-font"},
        {FontType::pfb, "com.adobe.postscript-pfb-font"},
        {FontType::pfa, "com.adobe.postscript-pfa-font"},
        {FontType::baseFont, "public.font"},
        {FontType::baseTruetype, "public.truetype-font"},
        {FontType::basePostscript, "public.adobe.postscript-font"},
        {FontType::text, "com.apple.traditional-mac-plain-text"},
        {FontType::data, "public.data"},
    };
    ASSERT_EQ(FontType::allCases().size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& [type, identifier] = table[i];
        EXPECT_EQ(FontType::allCases()[i], type) << "declaration order at " << i;
        EXPECT_EQ(type.rawValue(), identifier);
        EXPECT_EQ(FontType::fromRawValue(identifier), type);
    }
}

TEST(FontTypeRawValues, ReadOnlyExactIdentifiers)
{
    for (const char* text : {"PUBLIC.OPENTYPE-FONT", "public.opentype-font ", " public.opentype-font",
                             "public.opentype", "", "otf"})
        EXPECT_EQ(FontType::fromRawValue(text), std::nullopt) << '"' << text << '"';
}

TEST(FontTypeRawValues, HashAndEqualityFollowTheIdentifier)
{
    std::unordered_set<FontType> types(FontType::allCases().begin(), FontType::allCases().end());
    EXPECT_EQ(types.size(), 16u);
    EXPECT_TRUE(types.contains(*FontType::fromRawValue("public.data")));
    EXPECT_EQ(std::hash<FontType>{}(FontType::woff2), std::hash<std::string_view>{}("org.w3c.woff2"));
    EXPECT_NE(FontType(FontType::ttc), FontType(FontType::otc));
}

TEST(FontTypeExtensions, NameTheKindWhereTheExtensionSuffices)
{
    const std::vector<std::pair<std::string, std::optional<FontType>>> table = {
        {"otf", FontType::otf},     {"ttf", FontType::ttf},   {".TTF", FontType::ttf},  {"woff", FontType::woff},
        {"Woff2", FontType::woff2}, {"dfont", FontType::dfont}, {"ttc", FontType::ttc}, {"OTC", FontType::otc},
        {"suit", FontType::suit},   {"pfb", FontType::pfb},   {".pfa", FontType::pfa},
        {"afm", std::nullopt},      {"pfm", std::nullopt},    {"txt", std::nullopt},    {"", std::nullopt},
        {".", std::nullopt},        {"ttfx", std::nullopt},   {"woff22", std::nullopt}, {"tt", std::nullopt},
    };
    for (const auto& [extension, expected] : table)
        EXPECT_EQ(FontType::fromExtension(extension), expected) << '"' << extension << '"';
}

struct ContentCase {
    std::string label;
    std::string bytes;
    std::optional<FontType> expected;
};

void PrintTo(const ContentCase& c, std::ostream* out) { *out << c.label; }

class FontTypeContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(FontTypeContent, RecognisesSignatures)
{
    const ContentCase& c = GetParam();
    EXPECT_EQ(FontType::fromContent(fileWith(c.bytes)), c.expected);
}

std::string fixtureBytes(const std::string& name) { return readFile(fixture(name)); }

INSTANTIATE_TEST_SUITE_P(
    Bytes, FontTypeContent,
    ::testing::Values(
        ContentCase{"TrueType", fixtureBytes("fontface/GlyphoraTest-Regular.ttf"), FontType::ttf},
        ContentCase{"DejaVu", fixtureBytes("system/DejaVuSans.ttf"), FontType::ttf},
        ContentCase{"AppleTrueType", sfntHeader("true", 1, 1), FontType::ttf},
        ContentCase{"OpenTypeCFF", fixtureBytes("fontface/GlyphoraTestCFF-Regular.otf"), FontType::otf},
        ContentCase{"SfntWrappedType1", sfntHeader("typ1", 1, 1), FontType::basePostscript},
        ContentCase{"TrueTypeCollection", fixtureBytes("fontface/GlyphoraTest.ttc"), FontType::ttc},
        ContentCase{"OpenTypeCollection", collectionOf("OTTO"), FontType::otc},
        ContentCase{"CollectionWithFaceOutside", "ttcf" + be32(0x00010000) + be32(1) + be32(0x7FFFFFFF), FontType::ttc},
        ContentCase{"Woff", fixtureBytes("fontface/GlyphoraTestMany-Regular.woff"), FontType::woff},
        ContentCase{"Woff2Header", "wOF2" + std::string(40, '\0'), FontType::woff2},
        ContentCase{"Pfa", fixtureBytes("fontface/GlyphoraTest-Type1.pfa"), FontType::pfa},
        ContentCase{"PfaFontType1", "%!FontType1-1.0: Sample 001.000\n", FontType::pfa},
        ContentCase{"Pfb", fixtureBytes("fontface/GlyphoraTest-Type1.pfb"), FontType::pfb},
        ContentCase{"Dfont", fixtureBytes("fontface/GlyphoraTest.dfont"), FontType::dfont},
        ContentCase{"BitmapSuitcase", suitcase("NFNT"), FontType::dfont},
        ContentCase{"SuitcaseWithZeroMapHeader", suitcase("sfnt", false), FontType::dfont},
        // Near misses.
        ContentCase{"Empty", "", std::nullopt},
        ContentCase{"ThreeBytes", std::string("\0\1\0", 3), std::nullopt},
        ContentCase{"SfntWithoutTables", sfntHeader(std::string("\0\1\0\0", 4), 0, 0), std::nullopt},
        ContentCase{"SfntDirectoryPastTheEnd", sfntHeader("OTTO", 40, 1), std::nullopt},
        ContentCase{"CollectionOfNoFaces", "ttcf" + be32(0x00010000) + be32(0) + be32(0), std::nullopt},
        ContentCase{"TruncatedCollection", "ttcf" + be32(0x00010000), std::nullopt},
        ContentCase{"PostScriptDocument", "%!PS-Adobe-3.0\n%%Pages: 1\n", std::nullopt},
        ContentCase{"PfbWithoutProgram", std::string("\x80\x01\x10\x00\x00\x00GIF89a", 12), std::nullopt},
        ContentCase{"ResourceForkOfText", suitcase("TEXT"), std::nullopt},
        ContentCase{"ResourceMapOverlapsData", suitcase("sfnt", true, 4), std::nullopt},
        ContentCase{"IconFile", std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\x68\x04\0\0\x16\0\0\0", 22), std::nullopt},
        ContentCase{"Text", "Lorem ipsum dolor sit amet.\n", std::nullopt}),
    [](const auto& info) { return info.param.label; });

TEST(FontTypeDetect, UsesTheExtensionFirstAndNeverOpensSuchFiles)
{
    fs::path dir = makeTempDir("detect");
    // Not there at all: the extension alone decides.
    EXPECT_EQ(FontType::detect(dir / "Missing.OTF"), FontType::otf);
    // Content disagreeing with the extension: the extension wins.
    fs::path woffNamedTtf = dir / "renamed.ttf";
    writeFile(woffNamedTtf, fixtureBytes("fontface/GlyphoraTestMany-Regular.woff"));
    EXPECT_EQ(FontType::detect(woffNamedTtf), FontType::ttf);
}

TEST(FontTypeDetect, FallsBackToContentThenToData)
{
    EXPECT_EQ(FontType::detect(fileWith(fixtureBytes("fontface/GlyphoraTest-Type1.pfb"), "Sample.t1")), FontType::pfb);
    EXPECT_EQ(FontType::detect(fileWith(fixtureBytes("fontface/GlyphoraTest.dfont"), "Suitcase")), FontType::dfont);
    EXPECT_EQ(FontType::detect(fileWith(fixtureBytes("fontface/GlyphoraTest-Regular.ttf"), ".hidden")), FontType::ttf);
    EXPECT_EQ(FontType::detect(fileWith("just some notes\n", "notes.txt")), FontType::data);
    EXPECT_EQ(FontType::detect(fileWith("", "empty")), FontType::data);
}

TEST(FontTypeDetect, UnreadableFilesRaiseAClearError)
{
    fs::path dir = makeTempDir("unreadable");
    fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& path : {dir / "missing", dir, pipe}) {
        SCOPED_TRACE(path.string());
        try {
            FontType::detect(path);
            ADD_FAILURE() << "no error";
        } catch (const Error<FontType::DetectError>& error) {
            EXPECT_EQ(error.code, FontType::DetectError::unreadable);
            EXPECT_THAT(error.message(), ::testing::HasSubstr(path.string()));
        }
    }
}
