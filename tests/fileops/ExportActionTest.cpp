#include "fileops/ExportAction.h"

#include "activation/ActionQueue.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"

#include "ExportTestSupport.h"
#include "LocationsTestSupport.h"

#include "ScriptedAlerts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

class ExportActionTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerter = std::make_shared<glyphora::testing::ScriptedAlerts>();
    fs::path sources = canonicalTempDir("export-action-sources");
    fs::path destination = canonicalTempDir("export-action-destination");
    std::shared_ptr<glyphora::testing::FailingCopies> files = std::make_shared<glyphora::testing::FailingCopies>();
    std::optional<fs::path> chosen;
    std::vector<std::vector<fs::path>> revealed;

    std::shared_ptr<ExportAction> action()
    {
        ExportAction::Desktop desktop;
        desktop.chooseDestination = [this](const std::string&, std::function<void(fs::path)> completion) {
            if (chosen)
                completion(*chosen);
        };
        desktop.reveal = [this](const std::vector<fs::path>& files) { revealed.push_back(files); };
        return std::make_shared<ExportAction>(alerter, desktop, store.configuration, [this] {
            return FontExporter(std::make_shared<FileRelationManager>(), files,
                                BookmarkManager(access.bookmarker(), store.repo, nullptr, true));
        });
    }
    // One stored font per face; faces of one file share its bookmark.
    std::vector<ManagedFont> storeFonts(const std::vector<std::pair<std::string, std::string>>& faces)
    {
        std::vector<ManagedFont> fonts;
        std::map<std::string, ManagedBookmark> files;
        for (const auto& [id, file] : faces) {
            if (!files.contains(file)) {
                const fs::path path = sources / file;
                if (!fs::exists(path))
                    writeFile(path, file);
                files[file] = store.add(bookmarkRecord(path, StorableBookmarkType::explicitlyImportedFile));
            }
            fonts.push_back(store.addFont(id, files[file].key));
        }
        return fonts;
    }
    ManagedFont fontWithoutBookmark(const std::string& id) { return store.addFont(id, std::nullopt); }
    // Waits for the copy on the action queue and runs what it sent back.
    void settle()
    {
        actionQueue().sync([] {});
        drainMainQueue();
    }
};

TEST_F(ExportActionTest, ExportsEachFileOnceToTheChosenFolderAndShowsTheCopies)
{
    auto fonts = storeFonts({{"regular", "Family.ttc"}, {"bold", "Family.ttc"}, {"sans", "Sans.otf"}});
    fonts.insert(fonts.begin() + 1, fontWithoutBookmark("no-file"));
    chosen = destination;
    action()->start(fonts);
    settle();

    EXPECT_THAT(alerter->shown(), IsEmpty());
    EXPECT_THAT(alerter->progressTitles(), IsEmpty());
    ASSERT_THAT(revealed, SizeIs(1));
    EXPECT_THAT(revealed[0], ElementsAre(destination / "Family.ttc", destination / "Sans.otf"));
}

TEST_F(ExportActionTest, ACancelledPanelStartsNothing)
{
    auto fonts = storeFonts({{"sans", "Sans.otf"}});
    action()->start(fonts);
    settle();
    EXPECT_TRUE(fs::is_empty(destination));
    EXPECT_THAT(alerter->shown(), IsEmpty());
    EXPECT_THAT(revealed, IsEmpty());
}

TEST_F(ExportActionTest, FontsWithoutFilesCopyNothingAndReportNothing)
{
    chosen = destination;
    action()->start({fontWithoutBookmark("a"), fontWithoutBookmark("b")});
    settle();
    EXPECT_TRUE(fs::is_empty(destination));
    EXPECT_THAT(alerter->shown(), IsEmpty());
    EXPECT_THAT(revealed, IsEmpty());
}

TEST_F(ExportActionTest, APartialFailureListsEveryFailedFileThenShowsWhatWasCopied)
{
    auto fonts = storeFonts({{"present", "Present.otf"}, {"gone", "Gone.otf"}, {"fine", "Fine.otf"}});
    fs::remove(sources / "Gone.otf");
    writeFile(destination / "Present.otf", "already here");
    auto db = Database::open(store.configuration);
    std::optional<std::exception_ptr> completed;
    action()->exportBookmarks(ExportAction::bookmarkList(fonts, *db), destination, true,
                              [&](std::exception_ptr error) { completed = error; });
    settle();

    // A partial failure completes without an error.
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(*completed, nullptr);
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    const Alert alert = alerter->shown()[0];
    EXPECT_EQ(alert.messageText, "Could not export some fonts");
    EXPECT_EQ(alert.style, Alert::Style::warning);
    EXPECT_THAT(alert.listAccessory, ::testing::Optional(ElementsAre("\u2753 " + (sources / "Gone.otf").string())));
    // Shown after the alert: the renamed copy and the other file.
    EXPECT_THAT(revealed, ElementsAre(ElementsAre(destination / "Fine.otf", destination / "Present 2.otf")));
}

TEST_F(ExportActionTest, CopyFailuresComeBeforeMissingFilesInTheList)
{
    auto fonts = storeFonts({{"gone", "Gone.otf"}, {"b", "B.otf"}, {"a", "A.otf"}});
    fs::remove(sources / "Gone.otf");
    const fs::path folder = destination / "read-only";
    files->fail(folder / "A.otf", std::errc::permission_denied);
    files->fail(folder / "B.otf", std::errc::permission_denied);
    auto db = Database::open(store.configuration);
    action()->exportBookmarks(ExportAction::bookmarkList(fonts, *db), folder, true, nullptr);
    settle();

    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_THAT(alerter->shown()[0].listAccessory,
                ::testing::Optional(ElementsAre(::testing::AllOf(::testing::StartsWith("\u26D4\uFE0F "),
                                                               ::testing::EndsWith((folder / "A.otf").string())),
                                                ::testing::EndsWith((folder / "B.otf").string()),
                                                "\u2753 " + (sources / "Gone.otf").string())));
    EXPECT_THAT(revealed, IsEmpty());
}

TEST_F(ExportActionTest, SummaryLinesCarryTheMarkerOfTheirFailure)
{
    using Error = FontExporter::ExportError;
    struct Case {
        Error failure;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{Error::Kind::missing, "/fonts/A.otf", {}, {}}, "\u2753 /fonts/A.otf"},
        {{Error::Kind::couldNotCopy, "/out/A.otf", std::make_error_code(std::errc::permission_denied), "Denied"},
         "\u26D4\uFE0F Denied /out/A.otf"},
        {{Error::Kind::couldNotCopy, "/out/A.otf", std::make_error_code(std::errc::operation_not_permitted), "No"},
         "\u26D4\uFE0F No /out/A.otf"},
        {{Error::Kind::couldNotCopy, "/out/A.otf", std::make_error_code(std::errc::file_exists), "Exists"},
         "\u203C\uFE0F Exists /out/A.otf"},
        {{Error::Kind::couldNotCopy, "/out/A.otf", std::make_error_code(std::errc::no_space_on_device), "Full"},
         "\u26A0\uFE0F Full /out/A.otf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportAction::summaryLine(c.failure), c.line);
}

TEST_F(ExportActionTest, AProgressSheetShowsOnlyAboveAHundredFiles)
{
    EXPECT_EQ(action()->makeProgression(100), nullptr);
    EXPECT_THAT(alerter->progressTitles(), IsEmpty());
    auto progression = action()->makeProgression(101);
    ASSERT_NE(progression, nullptr);
    EXPECT_EQ(progression->total(), 101);
    EXPECT_THAT(alerter->progressTitles(), ElementsAre("Exporting Fonts"));
}

TEST_F(ExportActionTest, AWholeFailureShowsTheFileErrorAndHandsItToTheCompletion)
{
    auto fonts = storeFonts({{"sans", "Sans.otf"}});
    writeFile(destination / "a-file", "x");
    auto db = Database::open(store.configuration);
    std::optional<std::exception_ptr> completed;
    action()->exportBookmarks(ExportAction::bookmarkList(fonts, *db), destination / "a-file" / "below", true,
                              [&](std::exception_ptr error) { completed = error; });
    settle();
    ASSERT_TRUE(completed.has_value());
    EXPECT_THROW(std::rethrow_exception(*completed), std::system_error);
    ASSERT_THAT(alerter->shown(), SizeIs(1));
    EXPECT_EQ(alerter->shown()[0].messageText, "Could not export fonts");
    EXPECT_EQ(alerter->shown()[0].style, Alert::Style::critical);
    EXPECT_THAT(alerter->shown()[0].informativeText, ::testing::HasSubstr("a-file"));
}

TEST_F(ExportActionTest, AProvidedFolderReceivesTheFontsByIdWithoutShowingThem)
{
    storeFonts({{"regular", "Family.ttc"}, {"sans", "Sans.otf"}});
    const fs::path folder = destination / "staging" / "font-export";
    std::optional<std::exception_ptr> completed;
    action()->provide({"sans", "unknown", "regular"}, folder, [&](std::exception_ptr error) { completed = error; });
    settle();
    ASSERT_TRUE(completed.has_value());
    EXPECT_EQ(*completed, nullptr);
    EXPECT_TRUE(fs::exists(folder / "Sans.otf"));
    EXPECT_TRUE(fs::exists(folder / "Family.ttc"));
    EXPECT_THAT(revealed, IsEmpty());
}

} // namespace
