#include "fileops/FontExporter.h"

#include "ExportTestSupport.h"
#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::namesIn;
using glyphora::testing::readFile;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

using ExportResource = BookmarkManager::ResolveResult::Resource;

struct CountingProgress final : ProgressUpdatable {
    std::atomic<std::int64_t> done{0};
    void increment() override { ++done; }
    void increment(std::int64_t count) override { done += count; }
};

// Companion files by font file, as a suitcase's outline files would be.
class FixedRelations final : public FileRelationManager {
public:
    std::map<fs::path, std::vector<fs::path>> companions;
    std::vector<fs::path> companionFiles(const fs::path& url, const std::string&) override
    {
        auto found = companions.find(url);
        return found == companions.end() ? std::vector<fs::path>{} : found->second;
    }
};

class FontExporterTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    std::shared_ptr<FixedRelations> relations = std::make_shared<FixedRelations>();
    fs::path sources = canonicalTempDir("export-sources");
    fs::path destination = canonicalTempDir("export-destination");

    FontExporter exporter()
    {
        return FontExporter(relations, std::make_shared<FontExporter::FileManaging>(),
                            BookmarkManager(access.bookmarker(), store.repo, nullptr, true));
    }
    fs::path source(const std::string& relative, const std::string& bytes = "font")
    {
        const fs::path path = sources / relative;
        fs::create_directories(path.parent_path());
        writeFile(path, bytes);
        return path;
    }
    ExportResource resource(const fs::path& path)
    {
        ManagedBookmark record;
        record.id = path.string();
        return {record, {path}};
    }
    std::vector<std::string> plannedNames(const std::vector<ExportResource>& resources)
    {
        std::vector<std::string> names;
        for (const auto& operation : exporter().operations(resources, destination))
            names.push_back(operation.destination.filename().string());
        return names;
    }
};

TEST_F(FontExporterTest, GivesEachFileANameNotTakenInTheFolder)
{
    struct Case {
        const char* what;
        std::vector<std::string> present;
        std::string exported;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"free name kept", {}, "Font.otf", "Font.otf"},
        {"taken", {"Font.otf"}, "Font.otf", "Font 2.otf"},
        {"taken twice, case-insensitively", {"Font.otf", "font 2.otf"}, "Font.otf", "Font 3.otf"},
        {"taken only in another case", {"FONT.OTF"}, "Font.otf", "Font 2.otf"},
        {"the new name keeps its own case", {"font.otf"}, "Font.OTF", "Font 2.OTF"},
        {"hidden entries count", {".Font.otf"}, ".Font.otf", ".Font 2.otf"},
        {"dots inside the name", {"My.Font.ttf"}, "My.Font.ttf", "My.Font 2.ttf"},
        {"no extension", {"Helvetica"}, "Helvetica", "Helvetica 2"},
        {"a folder's name counts too", {"Sans.ttf/"}, "Sans.ttf", "Sans 2.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination);
        fs::create_directories(destination);
        for (const auto& name : c.present) {
            if (name.back() == '/')
                fs::create_directories(destination / name);
            else
                writeFile(destination / name, "x");
        }
        EXPECT_THAT(plannedNames({resource(source(c.exported))}), ElementsAre(c.expected));
    }
}

TEST_F(FontExporterTest, SameNamesFromTwoFoldersThePathSortingFirstKeepsTheName)
{
    const fs::path later = source("b/Sans.otf");
    const fs::path earlier = source("a/Sans.otf");
    const fs::path tenth = source("folder 10/Sans.otf");
    const fs::path second = source("folder 2/Sans.otf");
    const auto planned = exporter().operations({resource(later), resource(tenth), resource(earlier), resource(second)},
                                               destination);
    ASSERT_EQ(planned.size(), 4u);
    // A file manager's order: "folder 2" before "folder 10".
    EXPECT_EQ(planned[0], (FontExporter::Operation{earlier, destination / "Sans.otf", earlier.string()}));
    EXPECT_EQ(planned[1], (FontExporter::Operation{later, destination / "Sans 2.otf", later.string()}));
    EXPECT_EQ(planned[2], (FontExporter::Operation{second, destination / "Sans 3.otf", second.string()}));
    EXPECT_EQ(planned[3], (FontExporter::Operation{tenth, destination / "Sans 4.otf", tenth.string()}));
}

TEST_F(FontExporterTest, CopiesNeverReplaceOrWriteThroughWhatAppearedAfterPlanning)
{
    const fs::path font = source("Font.otf", "new bytes");
    const fs::path victim = source("elsewhere/victim.txt", "keep me");
    const auto planned = exporter().operations({resource(font)}, destination);
    // Planted between the listing and the copy.
    fs::create_symlink(victim, destination / "Font.otf");

    CountingProgress progress;
    const auto result = exporter().copy(planned, &progress);

    EXPECT_THAT(result.exported, IsEmpty());
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].kind, FontExporter::ExportError::Kind::couldNotCopy);
    EXPECT_EQ(result.failures[0].url, destination / "Font.otf");
    EXPECT_EQ(result.failures[0].error, std::errc::file_exists);
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(progress.done, 1);
}

TEST_F(FontExporterTest, CopiesBytesAndPermissionBits)
{
    const fs::path font = source("Mode.ttf", std::string(200000, 'f'));
    ::chmod(font.c_str(), 0640);
    const auto result = exporter().copy(exporter().operations({resource(font)}, destination), nullptr);
    ASSERT_THAT(result.exported, ElementsAre(destination / "Mode.ttf"));
    EXPECT_EQ(readFile(destination / "Mode.ttf"), std::string(200000, 'f'));
    struct stat info {};
    ASSERT_EQ(::stat((destination / "Mode.ttf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FontExporterTest, CompanionsFollowTheirFontAndAFailedOneFailsTheFont)
{
    const fs::path suitcase = source("Suitcase");
    const fs::path first = source("HelveBol");
    const fs::path second = source("HelveObl");
    const fs::path plain = source("Plain.ttf");
    relations->companions[suitcase] = {first, second};

    const auto all = exporter().copy(exporter().operations({resource(suitcase), resource(plain)}, destination),
                                     nullptr);
    EXPECT_THAT(all.exported, ElementsAre(destination / "Plain.ttf", destination / "Suitcase",
                                          destination / "HelveBol", destination / "HelveObl"));
    EXPECT_THAT(all.failures, IsEmpty());

    // Again into a folder where the second companion's name is taken.
    fs::remove_all(destination);
    fs::create_directories(destination);
    writeFile(destination / "HelveObl", "present");
    const auto failed = exporter().copy(exporter().operations({resource(suitcase)}, destination), nullptr);
    EXPECT_THAT(failed.exported, IsEmpty());
    ASSERT_EQ(failed.failures.size(), 1u);
    EXPECT_EQ(failed.failures[0].url, destination / "Suitcase");
    EXPECT_EQ(failed.failures[0].error, std::errc::file_exists);
    // What was copied stays; the present file is untouched.
    EXPECT_THAT(namesIn(destination), ElementsAre("HelveBol", "HelveObl", "Suitcase"));
    EXPECT_EQ(readFile(destination / "HelveObl"), "present");
}

TEST_F(FontExporterTest, ExportsStoredBookmarksListingMissingOnesLastAndCountingEveryBookmark)
{
    std::vector<ManagedBookmark> records;
    for (const char* name : {"Missing1.otf", "A.otf", "Missing2.otf", "B.otf", "C.otf", "Missing3.otf", "D.otf",
                             "E.otf"})
        records.push_back(bookmarkRecord(source(name, name), StorableBookmarkType::explicitlyImportedFile));
    records = store.add(records);
    for (const char* name : {"Missing1.otf", "Missing2.otf", "Missing3.otf"})
        fs::remove(sources / name);

    const fs::path target = destination / "new" / "folder";
    CountingProgress progress;
    const auto result = exporter().exportBookmarks(records, target, &progress);

    EXPECT_THAT(result.exported, ElementsAre(target / "A.otf", target / "B.otf", target / "C.otf", target / "D.otf",
                                             target / "E.otf"));
    EXPECT_EQ(readFile(target / "C.otf"), "C.otf");
    ASSERT_EQ(result.failures.size(), 3u);
    for (const auto& failure : result.failures)
        EXPECT_EQ(failure.kind, FontExporter::ExportError::Kind::missing);
    EXPECT_EQ(result.failures[0].description(), (sources / "Missing1.otf").string() + " ?");
    EXPECT_EQ(progress.done, 8);
    // Missing records stay stored.
    EXPECT_TRUE(store.record(records[0].id).has_value());
}

TEST_F(FontExporterTest, AMovedFileIsExportedFromItsNewPlaceAndItsRecordRenewed)
{
    auto records = store.add(std::vector{
        bookmarkRecord(source("Old Name.otf", "moved"), StorableBookmarkType::explicitlyImportedFile, true, "moved")});
    fs::rename(sources / "Old Name.otf", sources / "New Name.otf");
    const auto result = exporter().exportBookmarks(records, destination, nullptr);
    EXPECT_THAT(result.failures, IsEmpty());
    ASSERT_THAT(result.exported, ElementsAre(destination / "New Name.otf"));
    EXPECT_EQ(readFile(destination / "New Name.otf"), "moved");
    EXPECT_EQ(store.record("moved")->path, (sources / "New Name.otf").string());
}

TEST_F(FontExporterTest, AnEmptyListCreatesTheFolderAndReturnsNothing)
{
    const fs::path target = destination / "made";
    const auto result = exporter().exportBookmarks({}, target, nullptr);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_THAT(result.exported, IsEmpty());
    EXPECT_THAT(result.failures, IsEmpty());
}

TEST_F(FontExporterTest, AFileThatCannotBeReadFailsInItsCopyAndTheOthersAreExported)
{
    auto records = store.add(std::vector{
        bookmarkRecord(source("Open.otf"), StorableBookmarkType::explicitlyImportedFile),
        bookmarkRecord(source("Closed.otf"), StorableBookmarkType::implicitlyImportedFile)});
    // Neither the access count nor the copy reaches it.
    access.backend->refuse(sources / "Closed.otf");
    auto files = std::make_shared<glyphora::testing::FailingCopies>();
    files->fail(sources / "Closed.otf", std::errc::permission_denied);
    FontExporter failing(relations, files, BookmarkManager(access.bookmarker(), store.repo, nullptr, true));

    const auto result = failing.exportBookmarks(records, destination, nullptr);
    EXPECT_THAT(result.exported, ElementsAre(destination / "Open.otf"));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].url, destination / "Closed.otf");
    EXPECT_EQ(result.failures[0].error, std::errc::permission_denied);
    EXPECT_THAT(namesIn(destination), ElementsAre("Open.otf"));
}

TEST_F(FontExporterTest, ThrowsWhenTheDestinationCannotBeCreated)
{
    const fs::path file = source("a-file");
    EXPECT_THROW(exporter().exportBookmarks({}, file / "below", nullptr), std::system_error);
}

TEST(FontExporterError, DescribesACopyFailureWithItsPathAndPermissions)
{
    const fs::path folder = canonicalTempDir("export-describe");
    writeFile(folder / "Font.otf", "x");
    ::chmod((folder / "Font.otf").c_str(), 0644);
    const FontExporter::ExportError error{FontExporter::ExportError::Kind::couldNotCopy, folder / "Font.otf",
                                          std::make_error_code(std::errc::file_exists), "File exists"};
    EXPECT_EQ(error.description(), "File exists " + (folder / "Font.otf").string() + " RW- 644");
}

} // namespace
