// What an import run makes of input that is not a sound font file: each file
// or face that is not read is among the run's failures with a reason that
// says what happened, nothing blocks on a named pipe, faces without a
// PostScript name are never duplicates, and the log lines made from font data
// stay short.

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
    EXPECT_EQ(names(result.newFonts), Strings{"GlyphoraTestCafe-Regular"});
    const auto lines = log.lines();
    EXPECT_EQ(log.linesStartingWith("Font tables lie outside the file").size(), 1u);
    for (const auto& line : lines) {
        EXPECT_LT(line.size(), 2000u) << line.substr(0, 200);
        EXPECT_TRUE(std::ranges::none_of(line, [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line.substr(0, 200);
    }
}
