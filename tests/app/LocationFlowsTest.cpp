// The coordinator's import and location flows over a temporary library and
// real fixture folders, with a scripted alerter and a recording sidebar and
// file manager: which confirmation is asked, what is selected afterwards,
// which fonts get the dropped-on tag, the lines of the failure alerts, the
// routing of refresh failures, refused relocations and the reveal fallback.

#include "AppTestSupport.h"
#include "ImportFixtures.h"
#include "CountingFileAccess.h"
#include "TestEnvironment.h"
#include "app/LocationFlows.h"
#include "app/StorageServices.h"
#include "foundation/Preferences.h"
#include "locations/BookmarkManagerError.h"
#include "locations/Bookmarker.h"
#include "locations/Relocator.h"
#include "base/dispatch/MainQueue.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/DirRepo.h"

#include <fstream>

#include <gtest/gtest.h>

#include <map>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class RecordingRevealer final : public ItemRevealing {
public:
    std::vector<fs::path> shown;
    bool showItems(const std::vector<fs::path>& items) override
    {
        shown.insert(shown.end(), items.begin(), items.end());
        return true;
    }
};

class LocationFlowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DatabaseConfiguration::defaultConfiguration();
        root = fs::canonical(testing::makeTempDir("location-flows"));
        DatabaseConfiguration configuration;
        configuration.file = root / "library.db";
        DatabaseConfiguration::setDefaultConfiguration(configuration);
        Preferences& preferences = Preferences::shared();
        preferences.set(false, Preferences::importSystemFonts());
        preferences.set(true, Preferences::hasImportedSystemCollections());
        preferences.set({}, Preferences::suppressed());

        manager = StorageManager::make(makeStorageServices());
        LocationFlows::Members members;
        members.storageManager = manager;
        members.alerter = alerts;
        members.accessor = access;
        members.select = [this](const std::vector<Tag>& tags) { selections.push_back(tags); };
        members.applyTag = [this](const Tag& tag, std::vector<std::string> ids) {
            std::lock_guard lock(appliedMutex);
            applied.emplace_back(tag.id(), std::move(ids));
        };
        members.revealer = revealer;
        flows = LocationFlows::make(std::move(members));
        flows->askRelocation = [this](const Tag& tag) { relocationsAsked.push_back(tag.id()); };
    }
    void TearDown() override
    {
        flows.reset();
        std::weak_ptr<StorageManager> last = manager;
        manager.reset();
        drainMainQueue([&] { return last.expired(); }, 10000ms);
        Preferences::shared().set({}, Preferences::suppressed());
        DatabaseConfiguration::setDefaultConfiguration(previous);
    }

    // A folder holding the fixture fonts.
    fs::path folder(const std::string& name, const std::vector<std::string>& fonts = {"GlyphoraTest-Regular.ttf"})
    {
        for (const auto& font : fonts)
            testing::copyFont(font, root / name);
        return root / name;
    }

    // Waits until the storage manager has run every queued job and the main
    // queue has delivered what they posted.
    void settle()
    {
        std::atomic<bool> done{false};
        StorageManager::storageQueue().async([&] { done = true; });
        ASSERT_TRUE(drainMainQueue([&] { return done.load(); }, 30000ms));
        for (int round = 0; round < 3; ++round) {
            std::atomic<bool> again{false};
            StorageManager::storageQueue().async([&] { again = true; });
            drainMainQueue([&] { return again.load(); }, 30000ms);
        }
        drainMainQueue();
    }

    DatabaseConfiguration previous;
    fs::path root;
    std::shared_ptr<StorageManager> manager;
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerts = std::make_shared<glyphora::testing::ScriptedAlerts>();
    std::shared_ptr<testing::CountingFileAccess> access = std::make_shared<testing::CountingFileAccess>();
    std::shared_ptr<RecordingRevealer> revealer = std::make_shared<RecordingRevealer>();
    std::shared_ptr<LocationFlows> flows;
    std::vector<std::vector<Tag>> selections;
    std::mutex appliedMutex;
    std::vector<std::pair<std::string, std::vector<std::string>>> applied;
    std::vector<std::string> relocationsAsked;
};

TEST_F(LocationFlowsTest, TheConfirmationDependsOnWhatIsDropped)
{
    const fs::path a = folder("A"), b = folder("B"), c = folder("C"), d = folder("D");
    const fs::path file = a / "GlyphoraTest-Regular.ttf";
    struct Case {
        std::vector<fs::path> urls;
        std::optional<std::string> identifier;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{a}, std::nullopt},
        {{a, b, c}, std::nullopt},
        {{a, b, c, d}, "import.dirs"},
        {{a, file}, "import.files"},
        {{file}, "import.files"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(LocationFlows::confirmationFor(entry.urls), entry.identifier) << entry.urls.size();

    // "Import" alone answers this drop only: the next one is asked again.
    // With "Do not ask again" ticked it is remembered, and not asked again.
    std::vector<bool> answers;
    alerts->answer(AlertResponse::firstButton);
    alerts->answer(AlertResponse::firstButton, true);
    for (int drop = 0; drop < 3; ++drop)
        flows->confirmImport({a, b, c, d}, [&](bool answer) { answers.push_back(answer); });
    ASSERT_EQ(alerts->titles(), (std::vector<std::string>{"Are you sure you want to import multiple folders?",
                                                          "Are you sure you want to import multiple folders?"}));
    EXPECT_EQ(alerts->shown()[0].buttons, (std::vector<std::string>{"Import", "Cancel"}));
    EXPECT_TRUE(alerts->shown()[0].showsSuppressionButton);
    // The other question is still asked; Cancel answers no and stores nothing.
    alerts->answer(AlertResponse::secondButton);
    flows->confirmImport({file}, [&](bool answer) { answers.push_back(answer); });
    EXPECT_EQ(alerts->shown().size(), 3u);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(Preferences::shared().stringArray(Preferences::suppressed()), std::vector<std::string>{"import.dirs"});
}

TEST_F(LocationFlowsTest, CancellingClosesEveryAccessAndImportsNothing)
{
    const fs::path a = folder("A");
    const fs::path file = a / "GlyphoraTest-Regular.ttf";
    alerts->answer(AlertResponse::secondButton);
    flows->open({a, file}, std::nullopt);
    settle();
    EXPECT_TRUE(access->held.empty());
    EXPECT_TRUE(selections.empty());
}

TEST_F(LocationFlowsTest, RepeatedOpensOfTheSameFilesShareOneQuestion)
{
    const fs::path a = folder("A", {"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf"});
    const fs::path regular = a / "GlyphoraTest-Regular.ttf", cff = a / "GlyphoraTestCFF-Regular.otf";
    alerts->setAnswering(glyphora::testing::ScriptedAlerts::Answering::holding);
    for (int i = 0; i < 30; ++i)
        flows->open({regular}, std::nullopt);
    flows->open({regular, regular}, std::nullopt); // the same files, named twice
    EXPECT_EQ(alerts->shown().size(), 1u);
    // Other files get their own question.
    flows->open({cff}, std::nullopt);
    ASSERT_EQ(alerts->openCount(), 2u);

    AlertResponse cancel;
    cancel.code = AlertResponse::secondButton;
    alerts->openQuestion(0)(cancel);
    settle();
    EXPECT_TRUE(selections.empty());
    // Once answered, the same files may be asked about again.
    flows->open({regular}, std::nullopt);
    EXPECT_EQ(alerts->openCount(), 3u);
    alerts->openQuestion(2)(AlertResponse{});
    alerts->openQuestion(1)(cancel);
    settle();
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_TRUE(access->held.empty());
}

TEST_F(LocationFlowsTest, DroppedFoldersSelectTheirLocationsAndReleaseTheirAccess)
{
    const fs::path a = folder("A"), b = folder("B", {"GlyphoraTestWide-Regular.ttf"});
    flows->open({a, b}, std::nullopt);
    EXPECT_TRUE(alerts->shown().empty()); // two folders import without a question
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], (std::vector<Tag>{Tag::fromDirectoryPath(a.string()), Tag::fromDirectoryPath(b.string())}));
    EXPECT_TRUE(access->held.empty());
    settle();
    // Without a tag nothing is applied.
    EXPECT_TRUE(applied.empty());
}

TEST_F(LocationFlowsTest, DroppedFilesGetTheTagOnlyWhenNewAndSelectIt)
{
    const fs::path a = folder("A", {"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf"});
    Preferences::shared().set({"import.files"}, Preferences::suppressed());

    // Without a tag: recent is selected.
    flows->open({a / "GlyphoraTest-Regular.ttf"}, std::nullopt);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], std::vector<Tag>{Tag::recent()});
    settle();
    EXPECT_TRUE(access->held.empty());

    // On the activated tag: only the font not stored before gets it.
    flows->open({a / "GlyphoraTest-Regular.ttf", a / "GlyphoraTestCFF-Regular.otf"}, Tag::active());
    settle();
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[1], std::vector<Tag>{Tag::active()});
    std::lock_guard lock(appliedMutex);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].first, Tag::active().id());
    EXPECT_EQ(applied[0].second.size(), 1u);
    EXPECT_TRUE(access->held.empty());

    // A drop on an inverse tag selects the tag itself.
    flows->open({a / "GlyphoraTest-Regular.ttf"}, Tag::inverse(Tag::custom("Work")));
    settle();
    EXPECT_EQ(selections.back(), std::vector<Tag>{Tag::custom("Work")});
}

TEST_F(LocationFlowsTest, FailureAlertsListTheirLines)
{
    flows->showImportError({{root / "Taken", std::make_exception_ptr(Error<DirRepo::StoreError>(
                                                   DirRepo::StoreError::nameExists, "Taken"))},
                            {root / "Gone/", std::make_exception_ptr(std::runtime_error("unreadable"))}});
    ImportSummary partly;
    partly.newFontIds = {"n1"};
    partly.skipped = {root / "b.ttf", root / "a.ttf"};
    partly.failed = {root / "c.ttf"};
    flows->showImportReport(partly, ImportedFrom::files);
    // Everything found was added: no alert.
    ImportSummary whole;
    whole.newFontIds = {"n1"};
    flows->showImportReport(whole, ImportedFrom::files);
    ASSERT_EQ(alerts->titles(),
              (std::vector<std::string>{"Could not import location", "Some files were not imported"}));
    EXPECT_EQ(alerts->shown()[0].listAccessory, (std::vector<std::string>{"🚫 Taken already exists", "🚫 Gone"}));
    EXPECT_EQ(alerts->shown()[1].listAccessory,
              (std::vector<std::string>{"⏭ a.ttf (duplicate)", "⏭ b.ttf (duplicate)", "🚫 c.ttf (failed)"}));
}

// What a drop left out is told with its import's report, even when the
// import itself left nothing out, and alone when nothing was left to import;
// the files past the bound of a drop are listed.
TEST_F(LocationFlowsTest, AReportTellsWhatTheDropLeftOut)
{
    DropLeftOut leftOut;
    leftOut.notFiles = 16;
    leftOut.notReadable = 1;
    for (int i = 0; i < 103; ++i)
        leftOut.pastTheBound.push_back(root / ("f" + std::to_string(i) + ".otf"));
    ImportSummary whole;
    whole.newFontIds = {"n1", "n2"};
    flows->showImportReport(whole, ImportedFrom::files, std::nullopt, leftOut);
    flows->open({}, std::nullopt, DropLeftOut{2, 0, {}});
    ASSERT_EQ(alerts->titles(), (std::vector<std::string>{"Some files were not imported", "No fonts were added"}));
    const std::vector<Alert> shown = alerts->shown();
    const std::string text = shown[0].informativeText;
    for (const std::string part : {"Added: 2. Skipped as duplicates: 0. Failed: 0.",
                                   "16 of the dropped items are not files and were left out.",
                                   "1 of the dropped files cannot be read and was left out.",
                                   "103 dropped files were left out: one drop imports at most 10000 files."})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    ASSERT_TRUE(shown[0].listAccessory);
    const auto& lines = *shown[0].listAccessory;
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), "\u23ED " + (root / "f0.otf").string() + " (not imported)");
    EXPECT_EQ(lines.back(), "and 3 more");
    EXPECT_EQ(shown[1].informativeText, "2 of the dropped items are not files and were left out.");
}

TEST_F(LocationFlowsTest, AFolderImportSaysWhatItAddedSkippedAndFailed)
{
    // The library already holds the regular face from another folder; copies
    // of it are duplicates while Skip Duplicates is on.
    flows->importDirectory(folder("Library"), DirectoryOptions(3), std::nullopt);
    settle();
    ASSERT_TRUE(alerts->shown().empty());
    Preferences::shared().set(false, Preferences::importDuplicates());

    struct Case {
        const char* name;
        std::vector<std::string> fonts;
        bool brokenFile;
        std::vector<std::string> expected; // title, a piece of the text, then the list
    };
    const Case cases[] = {
        {"all duplicates",
         {"GlyphoraTest-Regular.ttf"},
         false,
         {"No fonts were added from \u201CDuplicates\u201D", "Added: 0. Skipped as duplicates: 1. Failed: 0.",
          "\u23ED GlyphoraTest-Regular.ttf (duplicate)"}},
        {"nothing in it", {}, false, {"No fonts were added from \u201CEmpty\u201D", "No font files were found."}},
        {"a new font and a broken file",
         {"GlyphoraTestWide-Regular.ttf"},
         true,
         {"Some files were not imported", "Added: 1. Skipped as duplicates: 0. Failed: 1.",
          "\U0001F6AB broken.ttf: "}},
        {"only new fonts", {"GlyphoraTestCFF-Regular.otf"}, false, {}},
    };
    const char* folders[] = {"Duplicates", "Empty", "Mixed", "New"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        alerts->clearShown();
        const fs::path dir = folder(folders[i], c.fonts);
        fs::create_directories(dir);
        if (c.brokenFile)
            std::ofstream(dir / "broken.ttf") << "not a font at all";
        flows->importDirectory(dir, DirectoryOptions(3), std::nullopt);
        settle();
        // The report follows the job's promise, a turn or two after the job.
        if (!c.expected.empty())
            drainMainQueue([&] { return !alerts->shown().empty(); }, 30000ms);
        if (c.expected.empty()) {
            EXPECT_TRUE(alerts->shown().empty());
            continue;
        }
        ASSERT_EQ(alerts->shown().size(), 1u);
        const Alert alert = alerts->shown().front();
        EXPECT_EQ(alert.messageText, c.expected[0]);
        EXPECT_NE(alert.informativeText.find(c.expected[1]), std::string::npos) << alert.informativeText;
        if (c.expected.size() > 2) {
            ASSERT_TRUE(alert.listAccessory);
            ASSERT_EQ(alert.listAccessory->size(), 1u);
            EXPECT_EQ(alert.listAccessory->front().rfind(c.expected[2], 0), 0u) << alert.listAccessory->front();
            // A failed file's line goes on with the reason it failed.
            if (c.expected[2].ends_with(": ")) {
                EXPECT_GT(alert.listAccessory->front().size(), c.expected[2].size());
            }
        }
    }
    Preferences::shared().set(true, Preferences::importDuplicates());
}

TEST_F(LocationFlowsTest, ASyncFailureBlamesTheNetworkOnlyWhenTheCatalogueIsSetUp)
{
    Preferences::shared().set(std::string(), Preferences::remoteCatalogueURL());
    flows->showSyncFailed();
    Preferences::shared().set(std::string("https://fonts.example.org/"), Preferences::remoteCatalogueURL());
    flows->showSyncFailed();
    Preferences::shared().set(std::string(), Preferences::remoteCatalogueURL());
    ASSERT_EQ(alerts->shown().size(), 2u);
    const std::string unset = alerts->shown()[0].informativeText;
    EXPECT_NE(unset.find("\u201CremoteCatalogueURL\u201D"), std::string::npos) << unset;
    EXPECT_EQ(unset.find("internet"), std::string::npos) << unset;
    EXPECT_NE(alerts->shown()[1].informativeText.find("internet connection"), std::string::npos);
}

TEST_F(LocationFlowsTest, RefreshFailuresAreRoutedToTheirAlerts)
{
    using Failure = StorageManager::Failure;
    using StorageError = StorageManager::StorageError;
    const Tag directory = Tag::fromDirectoryPath("/media/fonts");
    const Tag subdir = Tag::subdir("/media/fonts", "/Serif");
    auto missingBookmark =
        std::make_exception_ptr(Error<BookmarkManagerError::BookmarkError>(BookmarkManagerError::BookmarkError::missing));
    struct Case {
        std::exception_ptr error;
        Tag tag;
        std::string title;
        std::string messagePart;
        std::size_t buttons;
    };
    const std::vector<Case> cases = {
        {std::make_exception_ptr(Failure(StorageError::failedSync, std::make_exception_ptr(Error<RemoteSyncError>(
                                                                        RemoteSyncError::alreadySyncing)))),
         directory, "Refresh in progress", "", 0},
        {std::make_exception_ptr(Failure(StorageError::failedSync)), directory, "Could not download fonts", "", 0},
        {std::make_exception_ptr(Failure(StorageError::partlyFailedRemoteSync, nullptr, 3)), directory,
         "Some fonts could not be downloaded", "3 fonts", 0},
        {std::make_exception_ptr(Failure(StorageError::refreshInProgress)), directory, "Refresh in progress", "", 0},
        {missingBookmark, directory, "Could not refresh location", "Relink Location", 2},
        {std::make_exception_ptr(Failure(StorageError::failedRefresh, missingBookmark)), directory,
         "Could not refresh location", "Relink Location", 2},
        {missingBookmark, subdir, "Could not refresh location", "", 0},
        {std::make_exception_ptr(std::runtime_error("other")), directory, "Could not refresh location", "", 0},
    };
    for (const Case& entry : cases) {
        alerts->clearShown();
        flows->handleRefreshError(entry.error, entry.tag);
        ASSERT_EQ(alerts->shown().size(), 1u) << entry.title;
        const Alert alert = alerts->shown()[0];
        EXPECT_EQ(alert.messageText, entry.title);
        EXPECT_NE(alert.informativeText.find(entry.messagePart), std::string::npos) << alert.informativeText;
        EXPECT_EQ(alert.buttons.size(), entry.buttons) << entry.title;
        if (entry.buttons == 0) {
            EXPECT_EQ(alert.informativeText.find("Relink"), std::string::npos) << entry.title;
        }
    }

    // "Relink Location" asks the import chooser for the new folder; "Continue" does nothing more.
    alerts->answer(AlertResponse::firstButton);
    alerts->answer(AlertResponse::secondButton);
    flows->handleRefreshError(missingBookmark, directory);
    EXPECT_TRUE(relocationsAsked.empty());
    flows->handleRefreshError(missingBookmark, directory);
    EXPECT_EQ(relocationsAsked, std::vector<std::string>{directory.id()});
}

TEST_F(LocationFlowsTest, RelocatingOntoIntoOrAroundAnotherLocationIsRefused)
{
    const fs::path a = folder("A"), b = folder("B/inner", {"GlyphoraTestWide-Regular.ttf"});
    const fs::path outer = root / "B";
    flows->open({a, b}, std::nullopt);
    settle();
    const Tag tagA = Tag::fromDirectoryPath(a.string());
    for (const fs::path& target : {b, b / "deeper", outer}) {
        fs::create_directories(target);
        alerts->clearShown();
        flows->relocate(tagA, target);
        drainMainQueue([&] { return !alerts->shown().empty(); }, 30000ms);
        ASSERT_EQ(alerts->titles(), std::vector<std::string>{"Cannot relocate to an already imported location"})
            << target;
    }
    // A successful relink selects the location's tag, which keeps its name.
    const fs::path copy = folder("Copy");
    alerts->clearShown();
    selections.clear();
    flows->relocate(tagA, copy);
    drainMainQueue([&] { return !alerts->shown().empty() || !selections.empty(); }, 30000ms);
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{});
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], std::vector<Tag>{tagA});
}

TEST_F(LocationFlowsTest, RevealShowsTheFolderOrSaysItIsMissing)
{
    const fs::path a = folder("A with space");
    fs::create_directories(a / "Sub");
    flows->open({a}, std::nullopt);
    settle();
    flows->revealInFinder(Tag::fromDirectoryPath(a.string()));
    flows->revealInFinder(Tag::subdir(a.string(), "/Sub"));
    EXPECT_EQ(revealer->shown, (std::vector<fs::path>{a, a / "Sub"}));
    EXPECT_TRUE(alerts->shown().empty());

    // Moved on disk: shown where the location's bookmark leads now; a folder
    // gone from inside it says it is missing.
    const fs::path moved = root / "A moved";
    fs::rename(a, moved);
    revealer->shown.clear();
    flows->revealInFinder(Tag::fromDirectoryPath(a.string()));
    flows->revealInFinder(Tag::subdir(a.string(), "/Sub"));
    EXPECT_EQ(revealer->shown, (std::vector<fs::path>{moved, moved / "Sub"}));
    EXPECT_TRUE(alerts->shown().empty());
    flows->revealInFinder(Tag::subdir(a.string(), "/Gone"));
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Could not find location"});
    fs::rename(moved, a);
    alerts->clearShown();
    revealer->shown.clear();

    // Gone from disk: the path in the message; unknown: the tag's id.
    fs::remove_all(a);
    flows->revealInFinder(Tag::fromDirectoryPath(a.string()));
    flows->revealInFinder(Tag::fromDirectoryPath("/nowhere/at/all"));
    ASSERT_EQ(alerts->titles(), (std::vector<std::string>{"Could not find location", "Could not find location"}));
    EXPECT_NE(alerts->shown()[0].informativeText.find(a.string()), std::string::npos);
    EXPECT_NE(alerts->shown()[1].informativeText.find(Tag::fromDirectoryPath("/nowhere/at/all").id()),
              std::string::npos);
    EXPECT_THROW(flows->revealInFinder(a), LocationFlows::FileNotFound);
}

TEST_F(LocationFlowsTest, AChosenFolderImportsAsALocationOrSaysWhyNot)
{
    const fs::path a = folder("Chosen");
    flows->importDirectory(a, DirectoryOptions(3), std::nullopt);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], std::vector<Tag>{Tag::fromDirectoryPath(a.string())});
    settle();
    EXPECT_TRUE(alerts->shown().empty());

    flows->importDirectory(root / "Missing", DirectoryOptions::defaultOptions, std::nullopt);
    drainMainQueue([&] { return !alerts->shown().empty(); }, 30000ms);
    ASSERT_EQ(alerts->titles(), std::vector<std::string>{"Could not import location"});
    EXPECT_EQ(alerts->shown()[0].listAccessory, std::vector<std::string>{"🚫 Missing"});
}

} // namespace
} // namespace glyphora
