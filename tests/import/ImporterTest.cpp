#include "ImportFixtures.h"
#include "import/DirectoryScanner.h"
#include "import/ImportTimings.h"
#include "import/Importer.h"
#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedLanguage.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using ErrorType = Importer::LoadError::ErrorType;

namespace {

std::vector<PreCandidate> scan(const fs::path& folder, DirectoryOptions options = DirectoryOptions::defaultOptions)
{
    std::vector<PreCandidate> candidates;
    for (auto& url : DirectoryScanner(folder, options).scan())
        candidates.push_back({url, {}, false});
    return candidates;
}

Importer::ImportResult importFolder(const fs::path& folder, CountingProgression* progression = nullptr,
                                    Importer::Options options = {})
{
    Importer importer(options);
    return importer.import(scan(folder), progression, false, Importer::ImportType::implicit);
}

// The fixture library folder: five font files (six faces), a text file and a subfolder.
fs::path makeFontFolder()
{
    auto folder = scratchFolder("fonts");
    copyFont("GlyphoraTestFacts-BoldItalic.ttf", folder);
    copyFont("GlyphoraTestFacts-Condensed.ttf", folder);
    copyFont("GlyphoraTestCFF-Regular.otf", folder);
    copyFont("GlyphoraTest.ttc", folder);
    copyFont("GlyphoraTestWide-Regular.ttf", folder / "sub");
    writeFile(folder / "notes.txt", "not a font");
    return folder;
}

const std::set<std::string> folderFaces{
    "GlyphoraTestFacts-BoldItalic", "GlyphoraTestFacts-Condensed", "GlyphoraTestCFF-Regular",
    "GlyphoraTestCafe-Regular",     "GlyphoraTestCafe-Bold",       "GlyphoraTestWide-Regular"};

} // namespace

TEST(ImporterTest, importsAFolderIntoTheLibrary)
{
    TestLibrary library;
    auto folder = makeFontFolder();
    library.link(folder);

    CountingProgression progression;
    auto result = importFolder(folder, &progression);

    EXPECT_EQ(nameSet(result.newFonts), folderFaces);
    EXPECT_EQ(library.fontNames(), folderFaces);
    EXPECT_EQ(library.familyNames(), (std::set<std::string>{"Glyphora Test Facts", "Glyphora Test CFF",
                                                           "Glyphora Test Café", "Glyphora Test Wide"}));
    // Every face carries the folder's tag and is in the "Last Import" collection.
    const std::string folderTag = ImportTag::directory(folder.string());
    for (const auto& name : folderFaces)
        EXPECT_TRUE(library.tagsOf(name).contains(folderTag)) << name;
    EXPECT_EQ(library.fontsTagged("glyphora/recent"), std::multiset<std::string>(folderFaces.begin(), folderFaces.end()));

    // The text file is reported once, as no font.
    ASSERT_EQ(fileNames(result.failed), Strings{"notes.txt"});
    EXPECT_EQ(result.loadErrors.front().error, ErrorType::noFontType);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_TRUE(result.existing.empty());
    // Six files found, each read once.
    EXPECT_EQ(progression.total(), 6);
    EXPECT_EQ(progression.done(), 6);

    auto collection = library.bookmark(folder / "GlyphoraTest.ttc");
    ASSERT_TRUE(collection);
    EXPECT_TRUE(collection->isContainer);
    EXPECT_FALSE(collection->isExplicit);
    EXPECT_EQ(collection->migration, Importer::bookmarkMigrationLevel);
    auto single = library.bookmark(folder / "GlyphoraTestCFF-Regular.otf");
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->isContainer);
}

// The stored names and metrics are those a font item reads from the face, also
// where the face states no x-height or cap height and the letters are measured.
TEST(ImporterTest, storedFontsHoldTheValuesTheFontListReadsFromTheFace)
{
    TestLibrary library;
    auto folder = scratchFolder("metrics");
    const Strings files{"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-FlatMetrics.ttf",
                        "GlyphoraTestGSUB-Regular.ttf", "GlyphoraTestWide-Regular.ttf"};
    for (const auto& file : files)
        copyFont(file, folder);
    library.link(folder);
    importFolder(folder);

    auto stored = library.fonts();
    ASSERT_EQ(stored.size(), files.size());
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        auto face = std::make_shared<const FontFace>(folder / file, 0);
        const auto read = FontItem::CachedFontProps::fromExtractor(FontDataExtractor(face));
        auto record = std::find_if(stored.begin(), stored.end(),
                                   [&](const ManagedFont& font) { return font.name == read.postScriptName; });
        ASSERT_NE(record, stored.end());
        EXPECT_EQ(FontItem::CachedFontProps::fromManagedFont(*record), read);
        EXPECT_FALSE(std::signbit(record->descender));
    }
    // Measured on the letters: the x of the face without OS/2 heights, the H of the wide one.
    auto byName = [&](const std::string& name) {
        return *std::find_if(stored.begin(), stored.end(), [&](const ManagedFont& font) { return font.name == name; });
    };
    EXPECT_GT(byName("GlyphoraTestGSUB-Regular").xHeight, 0.0);
    EXPECT_DOUBLE_EQ(byName("GlyphoraTestWide-Regular").capHeight, 1.0);
    EXPECT_DOUBLE_EQ(byName("GlyphoraTestFacts-BoldItalic").xHeight, 0.48);
}

TEST(ImporterTest, styleTagsComeWithClassificationOnly)
{
    for (bool classify : {true, false}) {
        TestLibrary library;
        auto folder = scratchFolder("styles");
        copyFont("GlyphoraTestCFF-Regular.otf", folder);
        library.link(folder);
        importFolder(folder, nullptr, {.autoClassifyTags = classify});
        std::set<std::string> styles;
        for (const auto& tag : library.db()->objects<ManagedTag>())
            if (tag.name.starts_with("style/"))
                styles.insert(tag.name);
        EXPECT_EQ(styles.size(), classify ? 6u : 0u) << classify;
    }
}

TEST(ImporterTest, reimportRescansChangedAddsNewAndLeavesRemovedFiles)
{
    TestLibrary library;
    auto folder = makeFontFolder();
    library.link(folder);
    importFolder(folder);

    // Nothing changed: every file is known, nothing is read.
    CountingProgression again;
    auto second = importFolder(folder, &again);
    EXPECT_TRUE(second.newFonts.empty());
    EXPECT_EQ(nameSet(second.existing), folderFaces);
    EXPECT_EQ(again.total(), 1); // the text file, new every time
    EXPECT_EQ(fileNames(second.failed), Strings{"notes.txt"});
    // "Last Import" keeps the fonts of the run that brought some.
    EXPECT_EQ(library.fontsTagged("glyphora/recent").size(), folderFaces.size());

    // One file added, one removed, one changed (as a sync marks it).
    copyFont("GlyphoraTestNames-Regular.ttf", folder);
    fs::remove(folder / "GlyphoraTestCFF-Regular.otf");
    const auto changed = folder / "sub" / "GlyphoraTestWide-Regular.ttf";
    copyFont("GlyphoraTestGSUB-Regular.ttf", folder / "sub", "GlyphoraTestWide-Regular.ttf");
    const std::string changedId = [&] {
        for (const auto& font : library.fonts())
            if (font.name == "GlyphoraTestWide-Regular")
                return font.id;
        return std::string();
    }();
    auto candidates = scan(folder);
    for (auto& candidate : candidates)
        candidate.isUpdated = candidate.url == changed;

    CountingProgression third;
    Importer importer({});
    auto result = importer.import(candidates, &third, false, Importer::ImportType::implicit);

    EXPECT_EQ(names(result.newFonts), Strings{"GlyphoraTestNames-Regular"});
    EXPECT_EQ(result.updated, Strings{changedId});
    EXPECT_EQ(third.total(), 3); // the new font, the text file and the changed font
    EXPECT_EQ(third.done(), 3);
    // The changed file's face now holds what the file holds, under its id.
    auto names = library.fontNames();
    EXPECT_TRUE(names.contains("GlyphoraTestGSUB-Regular"));
    EXPECT_FALSE(names.contains("GlyphoraTestWide-Regular"));
    // The removed file is neither new nor existing; removing it is the bookmark store's refresh.
    for (const auto& font : result.existing)
        EXPECT_NE(font.name, "GlyphoraTestCFF-Regular");
    EXPECT_EQ(library.fontsTagged("glyphora/recent"), std::multiset<std::string>{"GlyphoraTestNames-Regular"});
}

TEST(ImporterTest, rescanTakesOutFacesAFileNoLongerHolds)
{
    TestLibrary library;
    auto folder = scratchFolder("rescan");
    const auto file = copyFont("GlyphoraTest.ttc", folder, "Family.ttc");
    library.link(folder);
    importFolder(folder);
    ASSERT_EQ(library.fontNames(), (std::set<std::string>{"GlyphoraTestCafe-Regular", "GlyphoraTestCafe-Bold"}));

    copyFont("GlyphoraTest-Regular.ttf", folder, "Family.ttc");
    Importer importer({});
    auto result = importer.import({{file, {}, true}}, nullptr, false, Importer::ImportType::implicit);
    // Every face the file had is reported, the one kept and the one taken out.
    EXPECT_EQ(result.updated.size(), 2u);
    EXPECT_EQ(library.fontNames(), std::set<std::string>{"GlyphoraTestCafe-Regular"});

    // A changed file that is gone yields no update and fails nothing.
    fs::remove(file);
    CountingProgression progression;
    auto gone = Importer({}).import({{file, {}, true}}, &progression, false, Importer::ImportType::implicit);
    EXPECT_TRUE(gone.updated.empty());
    EXPECT_TRUE(gone.failed.empty());
    // It still counts, so that the progress reaches its total.
    EXPECT_EQ(progression.total(), 1);
    EXPECT_EQ(progression.done(), 1);
}

TEST(ImporterTest, badInputImportsEveryGoodFaceAndReportsEachBadFileOnce)
{
    TestLibrary library;
    auto folder = scratchFolder("mixed");
    copyFont("GlyphoraTestCFF-Regular.otf", folder);
    copyFont("GlyphoraTestFacts-Condensed.ttf", folder);
    copyFont("bad-truncated-header.ttf", folder);
    writeFile(folder / "readme.txt", "text");
    writeFile(folder / "empty.otf", "");
    fs::create_directories(folder / "x.ttf");
    copyFont("GlyphoraTestWide-Regular.ttf", folder / "x.ttf");
    const auto unreadable = copyFont("GlyphoraTestNames-Regular.ttf", folder, "locked.ttf");
    fs::permissions(unreadable, fs::perms::none);
    const bool lockHolds = ::access(unreadable.c_str(), R_OK) != 0; // root reads anything
    fs::create_symlink("loop.ttf", folder / "loop.ttf");
    fs::create_directory_symlink(folder, folder / "x.ttf" / "back");
    library.link(folder);

    auto result = importFolder(folder);

    std::set<std::string> expected{"GlyphoraTestCFF-Regular", "GlyphoraTestFacts-Condensed",
                                   "GlyphoraTestWide-Regular"};
    if (!lockHolds)
        expected.insert("GlyphoraTestNames-Regular");
    EXPECT_EQ(library.fontNames(), expected);

    std::map<std::string, ErrorType> reasons;
    for (const auto& error : result.loadErrors) {
        EXPECT_TRUE(reasons.emplace(error.url.filename().string(), error.error).second) << "twice: " << error.url;
        EXPECT_FALSE(error.reason.empty());
    }
    std::map<std::string, ErrorType> expectedReasons{{"readme.txt", ErrorType::noFontType},
                                                     {"empty.otf", ErrorType::couldNotLoad},
                                                     {"bad-truncated-header.ttf", ErrorType::couldNotLoad}};
    if (lockHolds)
        expectedReasons.emplace("locked.ttf", ErrorType::couldNotLoad);
    EXPECT_EQ(reasons, expectedReasons);
    EXPECT_EQ(result.failed.size(), expectedReasons.size());
    fs::permissions(unreadable, fs::perms::owner_all);
}

TEST(ImporterTest, duplicatesAreLeftOutWhenAsked)
{
    TestLibrary library;
    auto first = scratchFolder("first");
    copyFont("GlyphoraTestFacts-Condensed.ttf", first);
    library.link(first);
    importFolder(first);

    auto folder = scratchFolder("dups");
    copyFont("GlyphoraTestFacts-Condensed.ttf", folder, "Copy.ttf");             // stored already
    copyFont("GlyphoraTestCFF-Regular.otf", folder, "a.otf");                    // twice in the run
    copyFont("GlyphoraTestCFF-Regular.otf", folder, "b.otf");
    copyFont("GlyphoraTest.ttc", folder);                                        // one face shared with...
    copyFont("GlyphoraTest-Regular.ttf", folder);                                // ...this file
    copyFont("GlyphoraTestWide-Regular.ttf", folder);
    library.link(folder);

    auto kept = importFolder(folder, nullptr, {.importDuplicates = false});
    // Of the run's own duplicates the first by path is kept.
    EXPECT_EQ(fileNames(kept.skipped), (Strings{"Copy.ttf", "GlyphoraTest.ttc", "b.otf"}));
    EXPECT_EQ(names(kept.newFonts),
              (Strings{"GlyphoraTestCFF-Regular", "GlyphoraTestCafe-Regular", "GlyphoraTestWide-Regular"}));
    // Nothing new: "Last Import" keeps what it had.
    auto none = importFolder(folder, nullptr, {.importDuplicates = false});
    EXPECT_TRUE(none.newFonts.empty());
    EXPECT_EQ(library.fontsTagged("glyphora/recent").size(), 3u);

    TestLibrary other;
    other.link(folder);
    auto all = importFolder(folder, nullptr, {.importDuplicates = true});
    EXPECT_TRUE(all.skipped.empty());
    EXPECT_EQ(all.newFonts.size(), 7u);
}

namespace {

// One face in four formats: CFF outlines, TrueType, WOFF2 and WOFF.
std::string copyOfCafe(const std::string& as)
{
    return "GlyphoraTest-Regular" + fs::path(as).extension().string();
}

// The new files of a run holding `files`, the file names of the stored fonts'
// files and the files skipped, with duplicates left out.
struct DuplicateRun {
    Strings stored;
    Strings skipped;
};

DuplicateRun importCopies(const Strings& files, const std::string& folderName)
{
    TestLibrary library;
    auto folder = scratchFolder(folderName);
    for (const auto& file : files)
        copyFont(copyOfCafe(file), folder, file);
    library.link(folder);
    auto result = importFolder(folder, nullptr, {.importDuplicates = false});
    DuplicateRun run;
    auto db = library.db();
    for (const auto& font : result.newFonts)
        run.stored.push_back(fs::path(db->object(font.bookmark)->path).filename().string());
    for (const auto& url : result.skipped)
        run.skipped.push_back(url.filename().string());
    return run;
}

} // namespace

TEST(ImporterTest, ofTheRunsCopiesOfAFaceThePreferredFormatIsKeptWhateverThePathOrder)
{
    struct Case {
        const char* name;
        Strings files;
        std::string kept;
        // Most preferred first: the order of the skipped files.
        Strings skipped;
    };
    const Case cases[] = {
        {"formats against path order", {"a.woff", "b.woff2", "c.ttf", "d.otf"}, "d.otf", {"c.ttf", "b.woff2", "a.woff"}},
        {"formats in path order", {"a.otf", "b.ttf", "c.woff2", "d.woff"}, "a.otf", {"b.ttf", "c.woff2", "d.woff"}},
        {"mixed", {"a.ttf", "b.woff", "c.otf", "d.woff2"}, "c.otf", {"a.ttf", "d.woff2", "b.woff"}},
        {"no CFF copy", {"a.woff2", "b.woff", "c.ttf"}, "c.ttf", {"a.woff2", "b.woff"}},
        {"WOFF2 over WOFF", {"a.woff", "b.woff2"}, "b.woff2", {"a.woff"}},
        {"WOFF2 over WOFF, other order", {"a.woff2", "b.woff"}, "a.woff2", {"b.woff"}},
        {"CFF over TrueType", {"a.ttf", "b.otf"}, "b.otf", {"a.ttf"}},
        // Equal formats: the path that sorts first, in plain byte order.
        {"equal formats", {"b.ttf", "a.ttf", "C.ttf"}, "C.ttf", {"a.ttf", "b.ttf"}},
        {"equal formats, longer name", {"Cafe-2.woff", "Cafe.woff"}, "Cafe-2.woff", {"Cafe.woff"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DuplicateRun run = importCopies(c.files, "copies" + std::to_string(index++));
        EXPECT_EQ(run.stored, Strings{c.kept});
        EXPECT_EQ(run.skipped, c.skipped);
    }
}

TEST(ImporterTest, aStoredCopyOfAFaceStaysAndNewCopiesAreSkippedWhateverTheirFormat)
{
    // Leaving out duplicates never takes a font out of the library: the copy
    // stored first stays, even when a later run brings a better format.
    TestLibrary library;
    auto first = scratchFolder("stored");
    copyFont(copyOfCafe("x.woff"), first, "Cafe.woff");
    library.link(first);
    ASSERT_EQ(importFolder(first, nullptr, {.importDuplicates = false}).newFonts.size(), 1u);

    auto folder = scratchFolder("better");
    for (const auto* file : {"a.otf", "b.ttf"})
        copyFont(copyOfCafe(file), folder, file);
    library.link(folder);
    auto result = importFolder(folder, nullptr, {.importDuplicates = false});
    EXPECT_TRUE(result.newFonts.empty());
    // The run's own duplicate first, then the duplicate of the library.
    ASSERT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(result.skipped[0].filename(), "b.ttf");
    EXPECT_EQ(result.skipped[1].filename(), "a.otf");
    std::set<std::string> files;
    auto db = library.db();
    for (const auto& font : library.fonts())
        files.insert(fs::path(db->object(font.bookmark)->path).filename().string());
    EXPECT_EQ(files, std::set<std::string>{"Cafe.woff"});
}

TEST(ImporterTest, hiddenFacesAreLeftOutUnlessAsked)
{
    TestLibrary library;
    auto folder = scratchFolder("hidden");
    const auto file = copyFont("GlyphoraTest.ttc", folder);
    library.link(folder);
    auto loader = std::make_shared<EditingLoader>();
    loader->edit = [](std::vector<FaceLoader::Item>& items) { items.front().cached.displayName = ".Hidden"; };

    Importer importer({}, loader);
    auto loaded = importer.loadCandidate({file, {}, false}, StorableBookmarkType::implicitlyImportedFile, nullptr);
    ASSERT_TRUE(std::holds_alternative<Importer::Load>(loaded));
    const auto& load = std::get<Importer::Load>(loaded);
    ASSERT_EQ(load.storable.instances.size(), 1u);
    EXPECT_EQ(load.storable.instances.front().managed.name, "GlyphoraTestCafe-Bold");

    loader->edit = [](std::vector<FaceLoader::Item>& items) {
        for (auto& item : items)
            item.cached.displayName = ".Hidden";
    };
    auto allHidden = importer.loadCandidate({file, {}, false}, StorableBookmarkType::implicitlyImportedFile, nullptr);
    ASSERT_TRUE(std::holds_alternative<Importer::LoadError>(allHidden));
    EXPECT_EQ(std::get<Importer::LoadError>(allHidden).error, ErrorType::couldNotLoad);

    Importer showing({.importHidden = true}, loader);
    auto shown = showing.loadCandidate({file, {}, false}, StorableBookmarkType::implicitlyImportedFile, nullptr);
    ASSERT_TRUE(std::holds_alternative<Importer::Load>(shown));
    EXPECT_EQ(std::get<Importer::Load>(shown).storable.instances.size(), 2u);
}

TEST(ImporterTest, unknownFilesAreClassedByTheLinkedFolders)
{
    TestLibrary library;
    auto linked = scratchFolder("linked");
    auto inside = copyFont("GlyphoraTestCFF-Regular.otf", linked);
    auto outside = copyFont("GlyphoraTestWide-Regular.ttf", scratchFolder("loose"));
    // A sibling folder that only begins with the linked folder's name is outside it.
    auto sibling = copyFont("GlyphoraTestFacts-Condensed.ttf", fs::path(linked.string() + "2"));
    library.link(linked);

    Importer importer({});
    auto result = importer.import({{inside, {}, false}, {outside, {}, false}, {sibling, {}, false}}, nullptr, false,
                                  Importer::ImportType::unknown);
    EXPECT_EQ(result.newFonts.size(), 3u);
    auto implicit = library.bookmark(inside), explicitly = library.bookmark(outside), other = library.bookmark(sibling);
    ASSERT_TRUE(implicit && explicitly && other);
    EXPECT_FALSE(implicit->isExplicit);
    EXPECT_TRUE(explicitly->isExplicit);
    EXPECT_TRUE(explicitly->isWritable);
    EXPECT_TRUE(other->isExplicit);
}

TEST(ImporterTest, filesOutsideEveryLinkedFolderAreNotStoredAsImplicit)
{
    TestLibrary library;
    auto folder = scratchFolder("unlinked");
    copyFont("GlyphoraTestCFF-Regular.otf", folder);
    auto result = importFolder(folder);
    EXPECT_TRUE(result.newFonts.empty());
    EXPECT_EQ(result.unlinkedCount, 1);
    EXPECT_TRUE(library.fonts().empty());

    // The system's fonts need no linked folder.
    Importer importer({});
    auto system = importer.import({{folder / "GlyphoraTestCFF-Regular.otf", {ImportTag::fontBook()}, false}},
                                  nullptr, false, Importer::ImportType::implicit);
    EXPECT_EQ(names(system.newFonts), Strings{"GlyphoraTestCFF-Regular"});
}

TEST(ImporterTest, pathsAreKeyedExactly)
{
    TestLibrary library;
    auto folder = scratchFolder("case");
    auto upper = copyFont("GlyphoraTestCFF-Regular.otf", folder, "Font.otf");
    auto lower = copyFont("GlyphoraTestWide-Regular.ttf", folder, "font.otf");
    library.link(folder);
    Importer({}).import({{upper, {}, false}}, nullptr, false, Importer::ImportType::implicit);

    Importer importer({});
    // Two candidates of one path: the later counts, once.
    auto triage = importer.triage({{upper, {"a"}, false}, {lower, {}, false}, {upper, {"b"}, true}});
    ASSERT_EQ(triage.known.size(), 1u);
    EXPECT_EQ(triage.known.front().candidate.tags, Strings{"b"});
    ASSERT_EQ(triage.changed.size(), 1u);
    EXPECT_EQ(triage.changed.front().first, triage.known.front().bookmark.id);
    ASSERT_EQ(triage.newCandidates.size(), 1u);
    EXPECT_EQ(triage.newCandidates.front().url, lower);
}

// A source can list one new file twice (a folder linked twice, a file dropped
// with its folder, a path spelled two ways): it is read once and stored once,
// and never left out as a duplicate of itself.
TEST(ImporterTest, aNewFileListedTwiceIsStoredOnceAndIsNoDuplicateOfItself)
{
    for (bool importDuplicates : {true, false}) {
        SCOPED_TRACE(importDuplicates ? "duplicates kept" : "duplicates left out");
        TestLibrary library;
        auto folder = scratchFolder("twice");
        auto file = copyFont("GlyphoraTest.ttc", folder);
        auto other = copyFont("GlyphoraTestCFF-Regular.otf", folder);
        fs::create_directory(folder / "sub");
        library.link(folder);

        CountingProgression progression;
        Importer importer({.importDuplicates = importDuplicates});
        auto result = importer.import({{file, {}, false}, {other, {}, false}, {folder / "sub" / ".." / file.filename(), {}, false}},
                                      &progression, false, Importer::ImportType::implicit);

        EXPECT_TRUE(result.skipped.empty()) << result.skipped.front();
        EXPECT_TRUE(result.failed.empty());
        EXPECT_EQ(names(result.newFonts),
                  (Strings{"GlyphoraTestCFF-Regular", "GlyphoraTestCafe-Bold", "GlyphoraTestCafe-Regular"}));
        EXPECT_EQ(names(library.fonts()), names(result.newFonts));
        std::multiset<std::string> files;
        for (const auto& bookmark : library.bookmarks())
            if (!bookmark.isDirectory)
                files.insert(bookmark.path);
        EXPECT_EQ(files, (std::multiset<std::string>{file.string(), other.string()}));
        EXPECT_EQ(progression.total(), 2);
        EXPECT_EQ(progression.done(), 2);
    }
}

TEST(ImporterTest, unreadableBookmarksFailTheRunInsteadOfMakingEveryFileNew)
{
    TestLibrary library;
    auto folder = scratchFolder("broken");
    auto file = copyFont("GlyphoraTestCFF-Regular.otf", folder);
    library.link(folder);
    Importer({}).import({{file, {}, false}}, nullptr, false, Importer::ImportType::implicit);

    Importer importer({});
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(library.configuration().file.c_str(), &raw), SQLITE_OK);
    sqlite3_busy_timeout(raw, 2000);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA foreign_keys=OFF; DROP TABLE bookmark;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    EXPECT_ANY_THROW(importer.import({{file, {}, false}}, nullptr, false, Importer::ImportType::implicit));
}

TEST(ImporterTest, aFailedStoreKeepsTheLastImport)
{
    TestLibrary library;
    auto folder = scratchFolder("failing");
    copyFont("GlyphoraTestCFF-Regular.otf", folder);
    library.link(folder);
    importFolder(folder);
    const std::string storedId = library.fonts().front().id;

    // A new face that claims a stored face's id cannot be stored.
    copyFont("GlyphoraTestWide-Regular.ttf", folder);
    auto loader = std::make_shared<EditingLoader>();
    loader->edit = [&](std::vector<FaceLoader::Item>& items) { items.front().id = storedId; };
    Importer importer({}, loader);
    EXPECT_ANY_THROW(importer.import(scan(folder), nullptr, false, Importer::ImportType::implicit));
    EXPECT_EQ(library.fontsTagged("glyphora/recent"), std::multiset<std::string>{"GlyphoraTestCFF-Regular"});
}

TEST(ImporterTest, anEmptyRunStoresNothingAndKeepsTheLastImport)
{
    TestLibrary library;
    CountingProgression progression;
    auto result = Importer({}).import({}, &progression, false, Importer::ImportType::implicit);
    EXPECT_EQ(progression.total(), 0);
    EXPECT_TRUE(result.newFonts.empty() && result.existing.empty() && result.failed.empty());
    EXPECT_EQ(library.fontsTagged("glyphora/recent").size(), 0u);
    bool recentExists = false;
    for (const auto& tag : library.db()->objects<ManagedTag>())
        recentExists |= tag.name == "glyphora/recent";
    EXPECT_TRUE(recentExists);
}

TEST(ImporterTest, knownFilesReceiveTheirCandidatesTags)
{
    TestLibrary library;
    auto folder = scratchFolder("retag");
    auto file = copyFont("GlyphoraTestCFF-Regular.otf", folder);
    library.link(folder);
    importFolder(folder);
    Importer({}).import({{file, {"Clients/Acme", "glyphora/all", "!Other", "//manual", "  "}, false}}, nullptr, false,
                        Importer::ImportType::implicit);
    auto tags = library.tagsOf("GlyphoraTestCFF-Regular");
    EXPECT_TRUE(tags.contains("Clients/Acme"));
    EXPECT_FALSE(tags.contains("glyphora/all"));
    EXPECT_FALSE(tags.contains("!Other"));
    EXPECT_FALSE(tags.contains("//manual"));
}

TEST(ImporterTest, manyChangedFilesAreRescannedInChunksAndCounted)
{
    TestLibrary library;
    auto folder = scratchFolder("many");
    for (int i = 0; i < 45; ++i)
        copyFont("GlyphoraTestCFF-Regular.otf", folder, "Copy" + std::to_string(i) + ".otf");
    library.link(folder);
    importFolder(folder);
    ASSERT_EQ(library.fonts().size(), 45u);

    auto candidates = scan(folder);
    for (auto& candidate : candidates)
        candidate.isUpdated = true;
    CountingProgression progression;
    auto result = Importer({.autoClassifyTags = false}).import(candidates, &progression, false,
                                                               Importer::ImportType::implicit);
    EXPECT_EQ(result.updated.size(), 45u);
    EXPECT_EQ(progression.total(), 45);
    EXPECT_EQ(progression.done(), 45);
    EXPECT_EQ(result.existing.size(), 45u);
    EXPECT_TRUE(result.newFonts.empty());
}

TEST(ImporterTest, manyNewFilesOfDifferentSizesComeBackInTheirOrder)
{
    // More files than one load chunk, of sizes in no order, so that they are
    // read in an order of their own; the failures still come back in the
    // order of the candidates, each once, and every file is counted.
    TestLibrary library;
    auto folder = scratchFolder("sizes");
    std::vector<PreCandidate> candidates;
    for (int i = 0; i < 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "note%03d.txt", i);
        writeFile(folder / name, std::string(static_cast<std::size_t>((i * 7919) % 250 + 1) * 64, 'x'));
        candidates.push_back({folder / name, {}, false});
    }
    library.link(folder);
    copyFont("GlyphoraTestCFF-Regular.otf", folder);
    candidates.insert(candidates.begin() + 120, PreCandidate{folder / "GlyphoraTestCFF-Regular.otf", {}, false});

    CountingProgression progression;
    auto result = Importer({}).import(candidates, &progression, false, Importer::ImportType::implicit);
    std::vector<fs::path> expected;
    for (const auto& candidate : candidates)
        if (candidate.url.extension() == ".txt")
            expected.push_back(candidate.url);
    EXPECT_EQ(result.failed, expected);
    ASSERT_EQ(result.loadErrors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(result.loadErrors[i].url, expected[i]) << i;
    EXPECT_EQ(result.newFonts.size(), 1u);
    EXPECT_EQ(progression.done(), 251);
}

TEST(ImporterTest, newFilesAreReadWhileTheWriteThatStoresThemIsOpen)
{
    // The files are read inside the write, which stores the first ones while
    // later ones are read: what the write adds to the run is its span less
    // the reading's.
    TestLibrary library;
    const auto folder = fs::canonical(fixture("fonts"));
    library.link(folder);
    ImportTimings timings;
    Importer importer({});
    importer.setTimings(&timings);
    auto result = importer.import(scan(folder), nullptr, false, Importer::ImportType::implicit);
    ASSERT_FALSE(result.newFonts.empty());

    const auto store = timings.total(ImportTimings::Stage::store);
    const auto reading = timings.total(ImportTimings::Stage::reading);
    const auto storedWhileLoading = timings.total(ImportTimings::Stage::storedWhileLoading);
    EXPECT_EQ(store.count, 1);
    EXPECT_GE(reading.count, 1);
    EXPECT_GE(storedWhileLoading.count, 1);
    EXPECT_LE(store.first, reading.first);
    EXPECT_GE(store.last, reading.last);
    EXPECT_LE(reading.span(), store.span());
}

TEST(ImporterTest, theFixtureFontsFolderImportsEveryFileOnce)
{
    TestLibrary library;
    const auto folder = fs::canonical(fixture("fonts"));
    library.link(folder);
    const auto candidates = scan(folder);
    CountingProgression progression;
    auto result = Importer({}).import(candidates, &progression, false, Importer::ImportType::implicit);

    // Every file found is either stored or reported, once.
    std::set<std::string> storedFiles;
    for (const auto& bookmark : library.bookmarks())
        if (!bookmark.isDirectory)
            storedFiles.insert(fs::path(bookmark.path).filename().string());
    std::set<std::string> failedFiles;
    for (const auto& url : result.failed)
        EXPECT_TRUE(failedFiles.insert(url.filename().string()).second) << url;
    for (const auto& name : failedFiles)
        EXPECT_FALSE(storedFiles.contains(name)) << name;
    EXPECT_EQ(storedFiles.size() + failedFiles.size(), candidates.size());
    EXPECT_EQ(progression.total(), static_cast<std::int64_t>(candidates.size()));
    EXPECT_EQ(progression.done(), progression.total());

    EXPECT_TRUE(failedFiles.contains("manifest.json"));
    for (auto good : {"GlyphoraTest-Regular.ttf", "GlyphoraTest-Regular.woff", "GlyphoraTest-Regular.woff2",
                      "GlyphoraTest.ttc", "GlyphoraTestCFF-Regular.otf", "GlyphoraTestVariable.ttf",
                      "GlyphoraTestCBDT-Regular.ttf", "GlyphoraTestSbix-Regular.ttf", "GlyphoraTestBitmap-Regular.ttf",
                      "GlyphoraTestCOLRv1-Regular.ttf", "GlyphoraTestHan.ttc"})
        EXPECT_TRUE(storedFiles.contains(good)) << good;
    // Cut short, or with a table past the end: damaged, not stored.
    for (auto bad : {"bad-truncated-header.ttf", "bad-truncated-directory.ttf", "bad-truncated-data.ttf",
                     "bad-table-offset-past-end.ttf"})
        EXPECT_TRUE(failedFiles.contains(bad)) << bad;
    const auto families = library.familyNames();
    for (auto family : {"Glyphora Test Café", "Glyphora Test CFF", "Glyphora Test Facts", "Glyphora Test Variable"})
        EXPECT_TRUE(families.contains(family)) << family;
    // The variable face keeps its axes.
    auto db = library.db();
    bool hasAxes = false;
    for (const auto& font : db->objects<ManagedFont>())
        if (font.name.starts_with("GlyphoraTestVariable-"))
            hasAxes |= !db->listObjects(ManagedFont::variationAxes, font.key).empty();
    EXPECT_TRUE(hasAxes);
}

namespace {

// A folder of more files than one load chunk: copies of a fixture font among
// text files, so that the run's files come back from several chunks.
fs::path makeLargeFolder(int copies)
{
    auto folder = scratchFolder("large");
    for (int i = 0; i < copies; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Copy%03d.otf", i);
        copyFont(i % 2 ? "GlyphoraTestCFF-Regular.otf" : "GlyphoraTestFacts-BoldItalic.ttf", folder, name);
        if (i % 25 == 0) {
            std::snprintf(name, sizeof name, "note%03d.txt", i);
            writeFile(folder / name, std::string(static_cast<std::size_t>(i + 1) * 64, 'x'));
        }
    }
    copyFont("GlyphoraTest.ttc", folder / "sub");
    return folder;
}

// Gives every face a PostScript name of its own, after its file.
class UniqueNamesLoader final : public FaceLoader {
public:
    std::vector<Item> createFontItems(const fs::path& url, const std::vector<ManagedFont>* stored,
                                      std::vector<Failure>* failures) const override
    {
        auto items = FaceLoader::createFontItems(url, stored, failures);
        for (auto& item : items)
            item.cached.postScriptName += "-" + url.stem().string();
        return items;
    }
};

// Edits the faces of one file as the test asks.
class LateFileLoader final : public FaceLoader {
public:
    fs::path late;
    std::function<void(std::vector<Item>&)> edit;
    std::vector<Item> createFontItems(const fs::path& url, const std::vector<ManagedFont>* stored,
                                      std::vector<Failure>* failures) const override
    {
        auto items = FaceLoader::createFontItems(url, stored, failures);
        if (url == late)
            edit(items);
        return items;
    }
};

// What a run left in the library, face by face in the order stored: name,
// file, family, tags, and the counts of features, languages and axes.
Strings libraryContents(TestLibrary& library)
{
    Strings lines;
    auto db = library.db();
    for (const auto& font : db->objects<ManagedFont>()) {
        std::string line = font.name + " @" + (font.bookmark ? db->object(font.bookmark)->path : "-") + " in " +
                           db->object(font.family)->name + " tags";
        for (const auto& tag : db->listObjects(ManagedFont::tags, font.key))
            line += " " + tag.name;
        line += " features " + std::to_string(db->listKeys(ManagedFont::features, font.key).size());
        line += " languages " + std::to_string(db->listKeys(ManagedFont::languages, font.key).size());
        line += " axes " + std::to_string(db->listKeys(ManagedFont::variationAxes, font.key).size());
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(ImporterTest, aRunStoredWhileReadingEqualsOneStoredAfterReading)
{
    // Without duplicates to leave out, a run that filters them stores only
    // after reading every file; the default run stores while it reads.
    const auto folder = makeLargeFolder(260);
    auto loader = std::make_shared<UniqueNamesLoader>();
    struct Run {
        Importer::ImportResult result;
        Strings contents;
        std::int64_t total = 0, done = 0;
    };
    auto run = [&](bool importDuplicates) {
        TestLibrary library;
        library.link(folder);
        CountingProgression progression;
        Run run;
        run.result = Importer({.importDuplicates = importDuplicates}, loader)
                         .import(scan(folder), &progression, false, Importer::ImportType::implicit);
        run.contents = libraryContents(library);
        run.total = progression.total();
        run.done = progression.done();
        return run;
    };
    const Run streamed = run(true);
    const Run twoPhase = run(false);

    ASSERT_EQ(streamed.result.newFonts.size(), 262u); // 260 copies and the collection's two faces
    EXPECT_EQ(names(streamed.result.newFonts), names(twoPhase.result.newFonts));
    EXPECT_EQ(streamed.contents, twoPhase.contents);
    EXPECT_EQ(streamed.result.failed, twoPhase.result.failed);
    ASSERT_EQ(streamed.result.loadErrors.size(), 11u);
    for (std::size_t i = 0; i < streamed.result.loadErrors.size(); ++i) {
        EXPECT_EQ(streamed.result.loadErrors[i].url, twoPhase.result.loadErrors[i].url);
        EXPECT_EQ(streamed.result.loadErrors[i].error, twoPhase.result.loadErrors[i].error);
        EXPECT_EQ(streamed.result.loadErrors[i].reason, twoPhase.result.loadErrors[i].reason);
    }
    EXPECT_TRUE(streamed.result.skipped.empty() && twoPhase.result.skipped.empty());
    EXPECT_EQ(streamed.result.unlinkedCount, twoPhase.result.unlinkedCount);
    EXPECT_EQ(std::make_pair(streamed.total, streamed.done), std::make_pair(twoPhase.total, twoPhase.done));
    EXPECT_EQ(streamed.done, 272);
}

TEST(ImporterTest, aRunFailingLateStoresNothingOfIt)
{
    const auto folder = makeLargeFolder(260);
    struct Case {
        const char* name;
        // Edits the faces of the late file; the run's failure as the caller sees it.
        std::function<void(std::vector<FaceLoader::Item>&, const std::string& storedId)> edit;
        std::string expectedError;
    };
    const std::vector<Case> cases = {
        {"a late face cannot be stored",
         [](std::vector<FaceLoader::Item>& items, const std::string& storedId) { items.front().id = storedId; }, ""},
        {"a late file cannot be read",
         [](std::vector<FaceLoader::Item>&, const std::string&) { throw std::runtime_error("the disk went away"); },
         "the disk went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestLibrary library;
        auto earlier = scratchFolder("earlier");
        copyFont("GlyphoraTestWide-Regular.ttf", earlier);
        library.link(earlier);
        library.link(folder);
        importFolder(earlier);
        const std::string storedId = library.fonts().front().id;
        const auto bookmarksBefore = library.bookmarks().size();

        auto loader = std::make_shared<LateFileLoader>();
        loader->late = folder / "Copy255.otf";
        loader->edit = [&](std::vector<FaceLoader::Item>& items) { c.edit(items, storedId); };
        Importer importer({}, loader);
        std::string error = "no error";
        try {
            importer.import(scan(folder), nullptr, false, Importer::ImportType::implicit);
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
        EXPECT_NE(error, "no error");
        if (!c.expectedError.empty()) {
            EXPECT_EQ(error, c.expectedError);
        }
        EXPECT_EQ(library.fontNames(), std::set<std::string>{"GlyphoraTestWide-Regular"});
        EXPECT_EQ(library.bookmarks().size(), bookmarksBefore);
        EXPECT_EQ(library.fontsTagged("glyphora/recent"), std::multiset<std::string>{"GlyphoraTestWide-Regular"});
    }
}
