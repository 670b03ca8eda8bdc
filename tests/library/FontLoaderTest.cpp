#include "LibraryTestSupport.h"

#include "library/FontItem.h"
#include "library/FontLoader.h"
#include "locations/ExtendedSandboxProtector.h"
#include "parsing/FontDataExtractor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

namespace glyphora {
namespace {

using testing::LibraryFixture;

bool isUUID(const std::string& text)
{
    static const std::regex pattern("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}",
                                    std::regex::icase);
    return std::regex_match(text, pattern);
}

struct Counter final : ProgressUpdatable {
    std::atomic<int> count{0};
    void increment() override { ++count; }
};

TEST(FontLoader, collectionFileGivesOneItemPerFaceMatchedToItsRecords)
{
    LibraryFixture library;
    auto file = library.copy("GlyphoraTest.ttc");
    auto bookmark = library.store(file, "ttc-");

    auto items = library.loader().createFontItems(file, bookmark);

    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    const auto names = testing::faceNames(file);
    for (std::size_t i = 0; i < 2; ++i) {
        const FontItem& item = (*items)[i];
        EXPECT_EQ(item.id(), "ttc-" + std::to_string(i));
        EXPECT_EQ(item.descriptor().faceIndex, int(i));
        EXPECT_EQ(item.url(), file);
        // The names and metrics come from the record, not from the face.
        EXPECT_EQ(item.cached().displayName, "Stored ttc-" + std::to_string(i));
        EXPECT_EQ(item.cached().postScriptName, names[i]);
        EXPECT_DOUBLE_EQ(item.cached().ascender, 0.5 + double(i));
        EXPECT_TRUE(item.hasFont());
        EXPECT_FALSE(item.descriptor().hasEmptyCharacterSet);
    }
}

TEST(FontLoader, fileWithoutRecordsGetsFreshIdsAndReadValues)
{
    LibraryFixture library;
    auto file = library.copy("GlyphoraTest.ttc");

    auto items = library.loader().createFontItems(file, std::nullopt);

    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_TRUE(isUUID((*items)[0].id()));
    EXPECT_TRUE(isUUID((*items)[1].id()));
    EXPECT_NE((*items)[0].id(), (*items)[1].id());
    EXPECT_EQ((*items)[1].cached().displayName, "Glyphora Test Café Bold");
}

TEST(FontLoader, twoFacesOfOneNameMapToTwoRecordsInCandidateOrder)
{
    LibraryFixture library;
    auto file = library.folder / "twins.ttc";
    testing::writeFile(file, testing::twinCollection(testing::readFile(testing::fixture("fonts/GlyphoraTest-Regular.ttf"))));
    auto names = testing::faceNames(file);
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(names[0], names[1]);
    auto bookmark = library.store(file, "twin-", names);

    auto items = library.loader().createFontItems(file, bookmark);

    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].id(), "twin-0");
    EXPECT_EQ((*items)[1].id(), "twin-1");
}

TEST(FontLoader, unreadableFileGivesNoneAndAWarning)
{
    LibraryFixture library;
    testing::LogCapture log;
    auto file = library.folder / "notes.ttf";
    testing::writeFile(file, "not a font at all");

    EXPECT_FALSE(library.loader().createFontItems(file, std::nullopt));
    EXPECT_EQ(log.linesStartingWith("Could not get descriptors from font, " + file.string()).size(), 1u);
    EXPECT_EQ(log.linesStartingWith("Font info, notes.ttf").size(), 1u);
}

// Over the limit of files it holds for the system, the sandbox extension
// closes those nobody holds as they are given back: the loader gives back
// every file it read, also one that yields nothing.
TEST(FontLoader, everyFileGoesBackToTheSandboxExtension)
{
    LibraryFixture library;
    auto good = library.copy("GlyphoraTest-Regular.ttf");
    auto bad = library.folder / "bad.ttf";
    testing::writeFile(bad, "nothing");
    std::vector<std::filesystem::path> extended{good, bad};
    for (std::size_t i = 0; extended.size() <= ExtendedSandboxProtector::threshold; ++i)
        extended.push_back(library.folder / ("other-" + std::to_string(i) + ".ttf"));
    library.access.protector->extend(extended);
    library.access.backend->clear();

    library.loader().createFontItems(good, std::nullopt);
    library.loader().createFontItems(bad, std::nullopt);

    EXPECT_EQ(library.access.backend->calls(),
              (std::vector<std::string>{"stop " + good.string(), "stop " + bad.string()}));
}

TEST(FontLoader, faceWithoutMatchingRecordIsStillAnItem)
{
    LibraryFixture library;
    testing::LogCapture log;
    auto file = library.copy("GlyphoraTest-Regular.ttf");
    auto bookmark = library.store(file, "other-", {"SomethingElse"});

    auto items = library.loader().createFontItems(file, bookmark);

    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_TRUE(isUUID((*items)[0].id()));
    const auto lines = log.linesStartingWith("Could not find stored font while loading");
    ASSERT_EQ(lines.size(), 1u);
    // The stored names that were candidates are listed.
    EXPECT_NE(lines[0].find("[SomethingElse]"), std::string::npos) << lines[0];
}

TEST(FontLoader, invalidatedBookmarkLoadsNothingAndStillAdvancesProgress)
{
    LibraryFixture library;
    testing::LogCapture log;
    auto file = library.copy("GlyphoraTest-Regular.ttf");
    auto bookmark = library.store(file, "gone-");
    library.database->write([&] { library.database->remove<ManagedBookmark>(bookmark.key); });

    Counter progress;
    EXPECT_FALSE(library.loader().load({file, bookmark}, &progress));
    EXPECT_EQ(progress.count, 1);
    EXPECT_EQ(log.linesStartingWith("Bookmark invalidated on font load").size(), 1u);
}

TEST(FontLoader, manyStoredFilesByBookmarkIdWithOneProgressStepEach)
{
    LibraryFixture library;
    auto ttc = library.store(library.copy("GlyphoraTest.ttc"), "a-");
    auto otf = library.store(library.copy("GlyphoraTestCFF-Regular.otf"), "b-");
    auto missingFile = library.copy("GlyphoraTestNames-Regular.ttf");
    auto missing = library.store(missingFile, "c-");
    std::filesystem::remove(missingFile);

    Counter progress;
    auto loaded = library.loader().load({ttc, otf, missing}, &progress);

    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.at("a-file").size(), 2u);
    EXPECT_EQ(loaded.at("b-file").size(), 1u);
    EXPECT_EQ(loaded.at("b-file")[0].id(), "b-0");
    // The missing file never reached the loader.
    EXPECT_EQ(progress.count, 2);
}

TEST(FontLoader, placeholderCoversNothing)
{
    LibraryFixture library;
    FontItem placeholder = library.loader().placeholderItem();
    EXPECT_EQ(placeholder.id(), "");
    EXPECT_EQ(placeholder.url(), std::filesystem::path("/fallback"));
    EXPECT_TRUE(placeholder.descriptor().hasEmptyCharacterSet);
    // The system has a sans serif installed: the placeholder draws with it.
    EXPECT_TRUE(placeholder.hasFont());
    EXPECT_FALSE(placeholder.covers("a"));
    EXPECT_TRUE(placeholder.covers(""));
}

TEST(FontItem, equalityIsByIdAlone)
{
    LibraryFixture library;
    auto a = library.loader().createFontItems(library.copy("GlyphoraTest.ttc"), std::nullopt);
    auto b = library.loader().createFontItems(library.copy("GlyphoraTestCFF-Regular.otf"), std::nullopt);
    ASSERT_TRUE(a && b);
    FontItem sameIdOtherFile((*a)[0].id(), nullptr, (*b)[0].descriptor(), (*b)[0].url(), (*b)[0].cached());
    EXPECT_EQ((*a)[0], sameIdOtherFile);
    EXPECT_NE((*a)[0], (*a)[1]);
}

TEST(FontItem, coversTheCharactersOfItsCharacterMap)
{
    LibraryFixture library;
    auto items = library.loader().createFontItems(library.copy("GlyphoraTest-Regular.ttf"), std::nullopt);
    ASSERT_TRUE(items);
    const FontItem& item = items->front();
    EXPECT_TRUE(item.covers("ABa"));
    EXPECT_TRUE(item.covers("\xF0\x9F\x98\x80")); // U+1F600 through the format 12 map
    EXPECT_FALSE(item.covers("AZ"));
}

// The metrics are fractions of the point size, read by the layout rules:
// ascent and descent from 'hhea', x-height from OS/2, cap height from OS/2
// or the "H".
struct MetricsCase {
    const char* file;
    double ascender;
    double descender;
    double xHeight;
};

TEST(CachedFontProps, metricsFromTheFaceAsFractionsOfTheSize)
{
    const MetricsCase cases[] = {
        {"GlyphoraTestFacts-LightItalic.ttf", 0.75, 0.25, 0.45},
        {"GlyphoraTestFacts-FlatMetrics.ttf", 0.0, 0.0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto face = std::make_shared<const FontFace>(testing::fixture(std::string("fonts/") + c.file));
        FontDataExtractor extractor(face);
        auto props = FontItem::CachedFontProps::fromExtractor(extractor);
        EXPECT_NEAR(props.ascender, c.ascender, 1e-9);
        EXPECT_NEAR(props.descender, c.descender, 1e-9);
        EXPECT_NEAR(props.xHeight, c.xHeight, 1e-9);
        EXPECT_EQ(props.postScriptName, extractor.postScriptName());
    }
}

TEST(CachedFontProps, storedRecordGivesTheSameValuesAsTheFaceItWasReadFrom)
{
    auto face = std::make_shared<const FontFace>(testing::fixture("fonts/GlyphoraTestFacts-BoldItalic.ttf"));
    FontDataExtractor extractor(face);
    auto read = FontItem::CachedFontProps::fromExtractor(extractor);
    EXPECT_NEAR(read.xRatio, 0.5, 1e-9);

    ManagedFont record;
    record.name = read.postScriptName;
    record.displayName = read.displayName;
    record.localizedDisplayName = read.localizedDisplayName;
    record.ascender = read.ascender;
    record.capHeight = read.capHeight;
    record.xHeight = read.xHeight;
    record.xRatio = read.xRatio;
    record.descender = read.descender;
    EXPECT_EQ(FontItem::CachedFontProps::fromManagedFont(record), read);
}

} // namespace
} // namespace glyphora
