// What an import run makes of input that is not a sound font file: each file
// or face that is not read is among the run's failures with a reason that
// says what happened, a damaged face (cut short, a table outside the file or
// missing, a glyph that cannot be drawn) is reported and never stored while
// sound fonts of every kind are, nothing blocks on a named pipe, faces
// without a PostScript name are never duplicates, and the log lines made
// from font data stay short.

#include "ImportFixtures.h"
#include "LogFileCapture.h"
#include "ManyTablesFont.h"
#include "import/DirectoryScanner.h"
#include "import/Importer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using ErrorType = Importer::LoadError::ErrorType;

namespace {

void putUInt16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value);
}

void putUInt32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    putUInt16(bytes, at, value >> 16);
    putUInt16(bytes, at + 2, value & 0xFFFF);
}

// GlyphoraTest.ttc (faces GlyphoraTestCafe-Regular and -Bold) with the
// directory of face `lost` moved past the end of the file, as where a
// collection was cut short: that face cannot be read, the other one can.
fs::path collectionMissingFace(const fs::path& folder, int lost)
{
    std::string bytes = readFile(fixture("fonts/GlyphoraTest.ttc"));
    putUInt32(bytes, 12 + 4 * static_cast<std::size_t>(lost), static_cast<std::uint32_t>(bytes.size() + 4096));
    const fs::path file = folder / ("cut-" + std::to_string(lost) + ".ttc");
    writeFile(file, bytes);
    return file;
}

// Every load error of the run by file name, "#<face>" added for a face.
std::map<std::string, const Importer::LoadError*> errorsByName(const Importer::ImportResult& result)
{
    std::map<std::string, const Importer::LoadError*> errors;
    for (const auto& error : result.loadErrors) {
        std::string key = error.url.filename().string();
        if (error.face)
            key += "#" + std::to_string(*error.face);
        EXPECT_TRUE(errors.emplace(key, &error).second) << "twice: " << key;
    }
    return errors;
}

} // namespace

TEST(ImportDamagedInput, eachFaceOfACollectionCutShortIsAFailureAndTheOthersAreStored)
{
    TestLibrary library;
    auto folder = scratchFolder("cut");
    const fs::path lostBold = collectionMissingFace(folder, 1);
    // The first face is the one the file is opened by: the second still counts.
    const fs::path lostRegular = collectionMissingFace(folder, 0);
    library.link(folder);

    for (bool importDuplicates : {true, false}) {
        SCOPED_TRACE(importDuplicates ? "duplicates kept" : "duplicates left out");
        TestLibrary fresh;
        fresh.link(folder);
        Importer importer({.importDuplicates = importDuplicates});
        auto result = importer.import({{lostBold, {}, false}, {lostRegular, {}, false}}, nullptr, false,
                                      Importer::ImportType::implicit);

        EXPECT_EQ(names(result.newFonts), (Strings{"GlyphoraTestCafe-Bold", "GlyphoraTestCafe-Regular"}));
        auto errors = errorsByName(result);
        ASSERT_EQ(errors.size(), 2u);
        for (const char* key : {"cut-1.ttc#1", "cut-0.ttc#0"}) {
            ASSERT_TRUE(errors.contains(key)) << key;
            EXPECT_EQ(errors[key]->error, ErrorType::couldNotLoad) << key;
            EXPECT_FALSE(errors[key]->reason.empty()) << key;
            // The reason is about the face, the file's path is in the URL.
            EXPECT_EQ(errors[key]->reason.find(folder.string()), std::string::npos) << errors[key]->reason;
        }
        EXPECT_EQ(result.failed, (std::vector<fs::path>{lostBold, lostRegular}));
    }
}

TEST(ImportDamagedInput, theReasonForAFileThatIsNotReadSaysWhatHappened)
{
    TestLibrary library;
    auto folder = scratchFolder("odd");
    fs::create_directory(folder / "folder.ttf");
    ASSERT_EQ(::mkfifo((folder / "pipe.ttf").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0); // its kind would come from its content
    fs::create_symlink(folder / "gone.ttf", folder / "dangling.ttf");
    fs::create_symlink("loop.ttf", folder / "loop.ttf");
    writeFile(folder / "text.ttf", "Not a font at all.\n");
    writeFile(folder / "notes.txt", "Not a font at all.\n");
    writeFile(folder / "empty.otf", "");
    const fs::path locked = copyFont("GlyphoraTestCFF-Regular.otf", folder, "locked.otf");
    fs::permissions(locked, fs::perms::none);
    const bool lockHolds = ::access(locked.c_str(), R_OK) != 0; // root reads anything
    const fs::path good = copyFont("GlyphoraTestWide-Regular.ttf", folder);

    struct Case {
        fs::path path;
        ErrorType error;
        std::string says;
    };
    std::vector<Case> cases{
        {folder / "folder.ttf", ErrorType::noFontType, "a folder"},
        {folder / "pipe.ttf", ErrorType::noFontType, "named pipe (FIFO)"},
        {folder / "pipe", ErrorType::noFontType, "named pipe (FIFO)"},
        {"/dev/null", ErrorType::noFontType, "a device"},
        {folder / "dangling.ttf", ErrorType::couldNotLoad, "a link whose target does not exist"},
        {folder / "loop.ttf", ErrorType::couldNotLoad, "a link that leads round in a loop"},
        {folder / "missing.ttf", ErrorType::couldNotLoad, "does not exist"},
        {folder / "empty.otf", ErrorType::couldNotLoad, "the file is empty"},
        {folder / "text.ttf", ErrorType::couldNotLoad, "not a font"},
        {folder / "notes.txt", ErrorType::noFontType, "not a font"},
    };
    if (lockHolds)
        cases.push_back({locked, ErrorType::couldNotLoad, "permission denied"});

    std::vector<PreCandidate> candidates{{good, {}, false}};
    for (const auto& c : cases)
        candidates.push_back({c.path, {}, false});
    // Chosen one by one, as dropped files are: none of them is filtered before the run.
    auto result = Importer({}).import(candidates, nullptr, false, Importer::ImportType::explicitly);

    EXPECT_EQ(names(result.newFonts), Strings{"GlyphoraTestWide-Regular"});
    std::map<fs::path, const Importer::LoadError*> errors;
    for (const auto& error : result.loadErrors)
        errors.emplace(error.url, &error);
    EXPECT_EQ(errors.size(), cases.size());
    for (const auto& c : cases) {
        ASSERT_TRUE(errors.contains(c.path)) << c.path;
        const Importer::LoadError& error = *errors[c.path];
        EXPECT_EQ(error.error, c.error) << c.path;
        EXPECT_NE(error.reason.find(c.says), std::string::npos) << c.path << ": " << error.reason;
        EXPECT_FALSE(error.face) << c.path;
    }
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(ImportDamagedInput, theScannerPassesOverPipesAndSaysWhatABrokenLinkIs)
{
    auto folder = scratchFolder("links");
    copyFont("GlyphoraTestWide-Regular.ttf", folder);
    ASSERT_EQ(::mkfifo((folder / "pipe.ttf").c_str(), 0600), 0);
    fs::create_symlink(folder / "gone.ttf", folder / "dangling.ttf");
    fs::create_symlink("loop.ttf", folder / "loop.ttf");

    LogCapture log;
    const auto files = DirectoryScanner(folder, DirectoryOptions::defaultOptions).scan();
    EXPECT_EQ(files, std::vector<fs::path>{folder / "GlyphoraTestWide-Regular.ttf"});
    const auto warnings = log.linesStartingWith("File error: ");
    auto warned = [&](const std::string& reason, const std::string& name) {
        return std::ranges::any_of(warnings, [&](const std::string& line) {
            return line.find(reason) != std::string::npos && line.find(name) != std::string::npos;
        });
    };
    EXPECT_TRUE(warned("a link whose target does not exist", "dangling.ttf"));
    EXPECT_TRUE(warned("a link that leads round in a loop", "loop.ttf"));
}

TEST(ImportDamagedInput, facesWithoutAPostScriptNameAreNeverDuplicates)
{
    TestLibrary library;
    auto folder = scratchFolder("nameless");
    const fs::path first = copyFont("GlyphoraTestCFF-Regular.otf", folder);
    const fs::path second = copyFont("GlyphoraTestFacts-Condensed.ttf", folder);
    const fs::path collection = copyFont("GlyphoraTest.ttc", folder);
    library.link(folder);
    // Every face read as one of a font that names none.
    auto loader = std::make_shared<EditingLoader>();
    loader->edit = [](std::vector<FaceLoader::Item>& items) {
        for (auto& item : items)
            item.cached.postScriptName.clear();
    };

    // Within one run: neither file is the other's duplicate, nor the two
    // nameless faces of the collection each other's.
    Importer importer({.importDuplicates = false}, loader);
    auto result = importer.import({{first, {}, false}, {collection, {}, false}}, nullptr, false,
                                  Importer::ImportType::implicit);
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.front();
    EXPECT_EQ(result.newFonts.size(), 3u);

    // Against the library: nameless fonts are stored already, and still the
    // next nameless face is new.
    Importer next({.importDuplicates = false}, loader);
    auto again = next.import({{second, {}, false}}, nullptr, false, Importer::ImportType::implicit);
    EXPECT_TRUE(again.skipped.empty());
    EXPECT_EQ(again.newFonts.size(), 1u);
    EXPECT_EQ(library.fonts().size(), 4u);
}

TEST(ImportDamagedInput, logLinesMadeFromFontDataAreShortPlainLines)
{
    TestLibrary library;
    auto folder = scratchFolder("tables");
    // A face whose table directory claims 65,535 tables, the added ones past the end.
    const std::string bytes = withTableDirectoryOf65535(readFile(fixture("fonts/GlyphoraTest-Regular.ttf")), false);
    const fs::path file = folder / "many-tables.ttf";
    writeFile(file, bytes);
    library.link(folder);

    LogCapture log;
    auto result = Importer({}).import({{file, {}, false}}, nullptr, false, Importer::ImportType::implicit);
    // Its tables past the end make it a damaged face: named once, in one short reason.
    EXPECT_TRUE(result.newFonts.empty());
    ASSERT_EQ(result.loadErrors.size(), 1u);
    EXPECT_EQ(result.loadErrors.front().reason,
              "table '" + std::string(4, '?') + "' runs past the end of the file (and 65521 more)");
    const auto lines = log.lines();
    EXPECT_EQ(log.linesStartingWith("Damaged font faces not imported").size(), 1u);
    for (const auto& line : lines) {
        EXPECT_LT(line.size(), 2000u) << line.substr(0, 200);
        EXPECT_TRUE(std::ranges::none_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line.substr(0, 200);
    }
}

namespace {

std::uint32_t getUInt16(const std::string& bytes, std::size_t at)
{
    return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

std::uint32_t getUInt32(const std::string& bytes, std::size_t at)
{
    return (getUInt16(bytes, at) << 16) | getUInt16(bytes, at + 2);
}

// Where the directory record of `tag` lies in the face whose table
// directory starts at `directory`.
std::size_t recordOf(const std::string& font, const std::string& tag, std::size_t directory = 0)
{
    const std::size_t count = getUInt16(font, directory + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = directory + 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0)
            return record;
    }
    throw std::runtime_error("no table " + tag);
}

// GlyphoraTest-Regular.ttf with its glyph of 'A' (the first character past
// the space, glyph 2) claiming 65,535 bytes of instructions, more than the
// glyph holds: one byte of the glyph data flipped.
std::string withBrokenGlyphA(std::string font)
{
    const std::size_t glyf = getUInt32(font, recordOf(font, "glyf") + 8);
    const std::size_t loca = getUInt32(font, recordOf(font, "loca") + 8);
    const std::size_t glyph = glyf + 2 * getUInt16(font, loca + 2 * 2); // short offsets, in words
    const std::size_t contours = getUInt16(font, glyph);
    const std::size_t instructionLength = glyph + 10 + 2 * contours;
    font[instructionLength] = static_cast<char>(0xFF);
    font[instructionLength + 1] = static_cast<char>(0xFF);
    return font;
}

// GlyphoraTest-Regular.ttf with the PostScript name records renamed to an
// unused name ID: a face that names no PostScript name.
std::string withoutPostScriptName(std::string font)
{
    const std::size_t name = getUInt32(font, recordOf(font, "name") + 8);
    const std::size_t count = getUInt16(font, name + 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nameID = name + 6 + 12 * i + 6;
        if (getUInt16(font, nameID) == 6)
            putUInt16(font, nameID, 0x7FFF);
    }
    return font;
}

} // namespace

TEST(ImportDamagedInput, aDamagedFaceIsNotStoredAndTheReportSaysWhy)
{
    TestLibrary library;
    auto folder = scratchFolder("damaged");
    const std::string font = readFile(fixture("fonts/GlyphoraTest-Regular.ttf"));
    const std::size_t size = font.size();
    auto rename = [&](const std::string& tag, const std::string& as) {
        std::string bytes = font;
        bytes.replace(recordOf(font, tag), 4, as);
        return bytes;
    };
    auto moveTable = [&](const std::string& tag, std::uint32_t offset, std::uint32_t length) {
        std::string bytes = font;
        putUInt32(bytes, recordOf(font, tag) + 8, offset);
        putUInt32(bytes, recordOf(font, tag) + 12, length);
        return bytes;
    };
    const std::size_t gdef = getUInt32(font, recordOf(font, "GDEF") + 8);

    struct Case {
        std::string file;
        std::string bytes;
        std::string says;
    };
    const std::vector<Case> cases{
        // Cut short, down to 4% of the file as a broken download leaves it.
        {"cut-to-4-percent.ttf", font.substr(0, size * 43 / 1000), "broken font data"},
        {"cut-to-half.ttf", font.substr(0, size / 2), "runs past the end of the file"},
        // Only the last table loses its last byte: FreeType alone opens it.
        {"cut-by-one-byte.ttf", font.substr(0, size - 3), "table 'GSUB' runs past the end of the file"},
        {"offset-past-end.ttf", moveTable("GSUB", static_cast<std::uint32_t>(size + 64), 334),
         "table 'GSUB' runs past the end of the file"},
        // The offset and the length add up past 32 bits, to a small number.
        {"length-overflow.ttf", moveTable("GDEF", static_cast<std::uint32_t>(gdef), 0xFFFFFFFFu - 15),
         "table 'GDEF' runs past the end of the file"},
        {"no-cmap.ttf", rename("cmap", "cmaq"), "table 'cmap' is missing"},
        {"no-name.ttf", rename("name", "namf"), "table 'name' is missing"},
        {"no-loca.ttf", rename("loca", "locb"), "(loca) table missing"},
        {"broken-glyph.ttf", withBrokenGlyphA(font), "the glyph of U+0041 cannot be drawn"},
    };
    std::vector<PreCandidate> candidates;
    for (const auto& c : cases) {
        writeFile(folder / c.file, c.bytes);
        candidates.push_back({folder / c.file, {}, false});
    }
    library.link(folder);

    LogCapture log;
    auto result = Importer({}).import(candidates, nullptr, false, Importer::ImportType::implicit);
    EXPECT_TRUE(result.newFonts.empty()) << result.newFonts.front().name;
    EXPECT_TRUE(library.fonts().empty());
    auto errors = errorsByName(result);
    for (const auto& c : cases) {
        ASSERT_TRUE(errors.contains(c.file)) << c.file;
        const Importer::LoadError& error = *errors[c.file];
        EXPECT_EQ(error.error, ErrorType::couldNotLoad) << c.file;
        EXPECT_NE(error.reason.find(c.says), std::string::npos) << c.file << ": " << error.reason;
        EXPECT_EQ(error.reason.find(folder.string()), std::string::npos) << error.reason;
    }
    EXPECT_EQ(errors.size(), cases.size());
    EXPECT_EQ(result.failed.size(), cases.size());
}

TEST(ImportDamagedInput, aDamagedFaceOfACollectionIsLeftOutAndItsSisterStored)
{
    TestLibrary library;
    auto folder = scratchFolder("damaged-face");
    std::string bytes = readFile(fixture("fonts/GlyphoraTest.ttc"));
    // The bold face's own directory lists its 'post' table past the end.
    const std::size_t bold = getUInt32(bytes, 12 + 4);
    putUInt32(bytes, recordOf(bytes, "post", bold) + 8, static_cast<std::uint32_t>(bytes.size()));
    const fs::path file = folder / "half.ttc";
    writeFile(file, bytes);
    library.link(folder);

    auto result = Importer({}).import({{file, {}, false}}, nullptr, false, Importer::ImportType::implicit);
    EXPECT_EQ(names(result.newFonts), Strings{"GlyphoraTestCafe-Regular"});
    auto errors = errorsByName(result);
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_TRUE(errors.contains("half.ttc#1"));
    EXPECT_NE(errors["half.ttc#1"]->reason.find("table 'post' runs past the end of the file"), std::string::npos)
        << errors["half.ttc#1"]->reason;
    EXPECT_EQ(result.failed, std::vector<fs::path>{file});
}

TEST(ImportDamagedInput, soundFontsOfEveryKindAreStored)
{
    TestLibrary library;
    auto folder = scratchFolder("sound");
    std::vector<PreCandidate> candidates;
    for (const char* name :
         {"GlyphoraTest-Regular.otf", "GlyphoraTest-Regular.woff", "GlyphoraTest-Regular.woff2", "GlyphoraTest.ttc",
          "GlyphoraTestCBDT-Regular.ttf", "GlyphoraTestSbix-Regular.ttf", "GlyphoraTestBitmap-Regular.ttf",
          "GlyphoraTestColor-Regular.ttf", "GlyphoraTestCOLRv1-Regular.ttf", "GlyphoraTestVariable.ttf",
          "GlyphoraTestSymbol-Regular.ttf", "GlyphoraTestCharactersUnmapped-Regular.ttf"})
        candidates.push_back({copyFont(name, folder), {}, false});
    const fs::path nameless = folder / "nameless.ttf";
    writeFile(nameless, withoutPostScriptName(readFile(fixture("fonts/GlyphoraTest-Regular.ttf"))));
    candidates.push_back({nameless, {}, false});
    library.link(folder);

    // Duplicates are kept (the default): the Regular face comes in five files.
    auto result = Importer({}).import(candidates, nullptr, false, Importer::ImportType::implicit);
    for (const auto& error : result.loadErrors)
        ADD_FAILURE() << error.url.filename() << ": " << error.reason;
    EXPECT_EQ(result.newFonts.size(), candidates.size() + 1); // the collection holds two faces
    const auto stored = library.fonts();
    EXPECT_EQ(std::ranges::count_if(stored, [](const ManagedFont& font) { return font.name.empty(); }), 1)
        << "the face without a PostScript name";
}
