// The delegate's launch, file routing and quit over fakes of the desktop and
// of the running mode; the launch alerts over real library files that cannot
// be opened.

#include "AppTestSupport.h"
#include "LogFileCapture.h"
#include "ManualTimedQueue.h"
#include "TestEnvironment.h"
#include "app/AppCoordinator.h"
#include "app/AppDelegate.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/LibrarySchema.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/live/TerminationNotification.h"
#include "base/notify/NotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ManualTimedQueue;
using glyphora::testing::ScriptedAlerts;
using testing::RecordingAppManager;
using testing::RecordingShell;

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::shared().set(false, Preferences::backgroundMode());
        environment.shell = &shell;
        environment.alerts = alerts;
        environment.makeCoordinator = [this]() -> std::shared_ptr<AppManager> { return manager; };
        environment.makeSupportTools = [this]() -> std::shared_ptr<AppManager> {
            manager->mainApp = false;
            return manager;
        };
        environment.restoreBackup = [this](const fs::path& backup) { restored.push_back(backup); };
        environment.mainQueue = clock;
    }
    void TearDown() override { Preferences::shared().set(false, Preferences::backgroundMode()); }

    AppDelegate& launch(AppDelegate::LaunchOptions options = {})
    {
        delegate = std::make_unique<AppDelegate>(environment, std::move(options));
        delegate->willFinishLaunching();
        delegate->didFinishLaunching();
        return *delegate;
    }

    RecordingShell shell;
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::shared_ptr<RecordingAppManager> manager = std::make_shared<RecordingAppManager>();
    std::shared_ptr<ManualTimedQueue> clock = std::make_shared<ManualTimedQueue>();
    std::vector<fs::path> restored;
    AppDelegate::Environment environment;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, FilesHandedOverDuringTheLaunchWaitUntilTheMainWindowShows)
{
    LogCapture log;
    const fs::path font = testing::makeTempDir("open") / "Sample.otf";
    delegate = std::make_unique<AppDelegate>(environment, AppDelegate::LaunchOptions{});
    delegate->willFinishLaunching();
    delegate->handleOpen({font});
    EXPECT_EQ(delegate->heldBackFiles(), std::vector<fs::path>{font});
    EXPECT_EQ(log.count("Delay open urls, 1"), 1u);

    delegate->didFinishLaunching();
    EXPECT_EQ(manager->calls, std::vector<std::string>{"start"});
    // A window closed before the window shows must not end the program.
    EXPECT_EQ(delegate->terminationPrevention(), 1);
    clock->runDue();
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"start", "showMainWindow", "open"}));
    EXPECT_EQ(manager->opened, std::vector<std::vector<fs::path>>{{font}});
    EXPECT_TRUE(delegate->heldBackFiles().empty());
    EXPECT_EQ(delegate->terminationPrevention(), 0);
}

// A preferences file that could not be used is told once, when the main
// window first shows: at launch, or on the first reopen of a launch in the
// background; a file that was read is never mentioned.
TEST_F(AppDelegateTest, APreferencesFileSetAsideIsToldOnceWhenTheWindowShows)
{
    struct Case {
        const char* name;
        std::string contents;
        bool hidden;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"malformed", R"({"previewSize": )", false, {"Your settings were reset"}},
        {"malformed, launched in the background", R"({"previewSize": )", true, {"Your settings were reset"}},
        {"readable", R"({"previewSize": 60})", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = testing::makeTempDir("preferences") / "preferences.json";
        testing::writeFile(file, c.contents);
        auto defaults = std::make_shared<UserDefaults>(file);
        environment.preferencesSetAside = [defaults] { return defaults->takeSetAside(); };
        Preferences::shared().set(c.hidden, Preferences::backgroundMode());
        shell.trayAvailable = true;
        alerts->clearShown();
        AppDelegate::LaunchOptions options;
        options.background = c.hidden;
        launch(options);
        clock->runDue();
        delegate->handleSecondStart({});
        delegate->handleSecondStart({});
        clock->runDue();
        EXPECT_EQ(alerts->titles(), c.titles);
        if (!c.titles.empty()) {
            const std::string text = alerts->shown().front().informativeText;
            EXPECT_THAT(text, ::testing::HasSubstr("not valid JSON"));
            EXPECT_THAT(text, ::testing::HasSubstr(file.string() + ".unreadable-"));
        }
    }
}

TEST_F(AppDelegateTest, OneBackupFileIsRestoredAndEverythingElseGoesToTheRunningMode)
{
    struct Case {
        std::vector<fs::path> files;
        bool restores;
    };
    const Case cases[] = {
        {{"/tmp/x.glyphora-backup"}, true},
        {{"/tmp/x.GLYPHORA-BACKUP"}, true},
        {{"/tmp/x.Glyphora-Backup"}, true},
        {{"/tmp/x.glyphora-backup.otf"}, false},
        {{"/tmp/x.glyphora-backup", "/tmp/y.glyphora-backup"}, false},
        {{"/tmp/x.glyphora-backup", "/tmp/font.otf"}, false},
    };
    launch();
    clock->runDue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.front().string() + " and " + std::to_string(c.files.size() - 1) + " more");
        restored.clear();
        manager->opened.clear();
        delegate->handleOpen(c.files);
        if (c.restores) {
            EXPECT_EQ(restored, c.files);
            EXPECT_TRUE(manager->opened.empty());
        } else {
            EXPECT_TRUE(restored.empty());
            EXPECT_EQ(manager->opened, std::vector<std::vector<fs::path>>{c.files});
        }
    }
    // A second start brings the window forward, bare or with files, before
    // the files are opened: a font opened while the program runs is seen.
    manager->calls.clear();
    delegate->handleSecondStart({});
    EXPECT_EQ(manager->calls, std::vector<std::string>{"showMainWindow"});
    manager->calls.clear();
    manager->opened.clear();
    delegate->handleSecondStart({"/tmp/font.otf"});
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"showMainWindow", "open"}));
    EXPECT_EQ(manager->opened, std::vector<std::vector<fs::path>>{{"/tmp/font.otf"}});
}

TEST_F(AppDelegateTest, TheBackgroundLaunchNeedsThePreferenceTheSwitchAndATray)
{
    struct Case {
        const char* name;
        bool preference;
        bool backgroundSwitch;
        bool tray;
        bool showsWindow;
    };
    const Case cases[] = {
        {"login launch in background mode", true, true, true, false},
        {"no tray on the desktop", true, true, false, true},
        {"background mode off", false, true, true, true},
        {"started by hand", true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Preferences::shared().set(c.preference, Preferences::backgroundMode());
        shell.trayAvailable = c.tray;
        manager = std::make_shared<RecordingAppManager>();
        environment.showWelcome = [this] { manager->calls.push_back("showWelcome"); };
        AppDelegate::LaunchOptions options;
        options.background = c.backgroundSwitch;
        launch(options);
        clock->runDue();
        const bool shown = std::count(manager->calls.begin(), manager->calls.end(), "showMainWindow") == 1;
        EXPECT_EQ(shown, c.showsWindow);
        // The welcome window comes with the main window, after it, and never
        // in a launch that stays in the background.
        const auto window = std::find(manager->calls.begin(), manager->calls.end(), "showMainWindow");
        const auto welcome = std::find(manager->calls.begin(), manager->calls.end(), "showWelcome");
        EXPECT_EQ(welcome != manager->calls.end(), c.showsWindow);
        if (c.showsWindow)
            EXPECT_LT(window, welcome);
        EXPECT_EQ(log.count("No system tray: launching in the foreground"),
                  c.preference && c.backgroundSwitch && !c.tray ? 1u : 0u);
    }
}

TEST_F(AppDelegateTest, TheRunningModeDecidesWhenTheProgramEnds)
{
    LogCapture log;
    launch();
    delegate->requestQuit("Logout");
    EXPECT_EQ(shell.terminations, 0);
    // A second request while the first is answered changes nothing.
    delegate->requestQuit("Shutdown");
    EXPECT_EQ(std::count(manager->calls.begin(), manager->calls.end(), "shouldAppTerminate"), 1);
    manager->terminate();
    EXPECT_EQ(shell.terminations, 1);
    EXPECT_EQ(log.count("App should terminate, Logout"), 1u);
    EXPECT_EQ(log.count("App should terminate, Shutdown"), 1u);
}

// The program stops taking hand-overs as soon as it is asked to end, before
// the running mode answers (which may take long), and only once.
TEST_F(AppDelegateTest, TheQuitIsAnnouncedOnceBeforeTheRunningModeAnswers)
{
    environment.quitting = [this] { manager->calls.push_back("quitting"); };
    launch();
    delegate->requestQuit("Logout");
    delegate->requestQuit("Shutdown");
    const auto quitting = std::find(manager->calls.begin(), manager->calls.end(), "quitting");
    ASSERT_NE(quitting, manager->calls.end());
    EXPECT_EQ(std::count(manager->calls.begin(), manager->calls.end(), "quitting"), 1);
    EXPECT_LT(quitting, std::find(manager->calls.begin(), manager->calls.end(), "shouldAppTerminate"));
}

TEST_F(AppDelegateTest, TheSupportToolsAndAFailedLaunchEndAtOnce)
{
    manager->reply = TerminateReply::now;
    AppDelegate::LaunchOptions tools;
    tools.supportTools = true;
    launch(tools);
    EXPECT_FALSE(delegate->appManager()->isMainApp());
    delegate->requestQuit(AppDelegate::regularTermination);
    EXPECT_EQ(shell.terminations, 1);
}

TEST_F(AppDelegateTest, ClosingTheLastWindowEndsTheProgramUnlessItRunsInTheBackground)
{
    struct Case {
        const char* name;
        bool backgroundMode;
        bool tray;
        bool ends;
    };
    const Case cases[] = {
        {"foreground", false, true, true},
        {"background mode with a tray", true, true, false},
        // Without a tray nothing could reach the program again.
        {"background mode without a tray", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::shared().set(c.backgroundMode, Preferences::backgroundMode());
        shell.trayAvailable = c.tray;
        shell.terminations = 0;
        manager = std::make_shared<RecordingAppManager>();
        manager->reply = TerminateReply::now;
        launch();
        clock->runDue();
        delegate->lastWindowClosed();
        EXPECT_EQ(shell.terminations, c.ends ? 1 : 0);
    }
}

TEST_F(AppDelegateTest, TheCommandLineGivesTheModeAndTheExistingFiles)
{
    const fs::path folder = testing::makeTempDir("arguments");
    testing::writeFile(folder / "a.otf", "x");
    const fs::path current = fs::current_path();
    fs::current_path(folder);
    LogCapture log;
    const auto options = AppDelegate::launchOptions(
        {"--background", "a.otf", "--frobnicate", "missing.otf", "--", "--support-tools"}, false);
    fs::current_path(current);
    EXPECT_TRUE(options.background);
    EXPECT_FALSE(options.supportTools);
    // After "--" a switch is a file name (that does not exist here).
    EXPECT_EQ(options.files, std::vector<fs::path>{fs::absolute(folder / "a.otf")});
    EXPECT_EQ(log.count("Unknown option, --frobnicate"), 1u);

    EXPECT_TRUE(AppDelegate::launchOptions({"--support-tools"}, false).supportTools);
    EXPECT_TRUE(AppDelegate::launchOptions({}, /*altHeld*/ true).supportTools);
}

// The launch alerts over library files the coordinator cannot open.
class LaunchFailureTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        previous = DatabaseConfiguration::defaultConfiguration();
        file = testing::makeTempDir("launch") / "library.sqlite";
        environment.makeCoordinator = [this]() -> std::shared_ptr<AppManager> {
            PersistentStore store(std::nullopt, file);
            AppCoordinator::Environment coordinator;
            coordinator.factory = std::make_shared<testing::RecordingFactory>();
            coordinator.openStore = [&store] { return store.create(); };
            return AppCoordinator::make(std::move(coordinator));
        };
    }
    void TearDown() override
    {
        DatabaseConfiguration::setDefaultConfiguration(previous);
        AppDelegateTest::TearDown();
    }

    void makeNewerLibrary()
    {
        {
            DatabaseConfiguration configuration;
            configuration.file = file;
            Database::open(configuration);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const std::string newer = "PRAGMA user_version = " + std::to_string(LibrarySchema::version + 1);
        ASSERT_EQ(sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    DatabaseConfiguration previous;
    fs::path file;
};

TEST_F(LaunchFailureTest, ALibraryOfANewerVersionAsksForAnUpdate)
{
    makeNewerLibrary();
    struct Case {
        const char* name;
        int answer;
        // Whether an update server is configured: the forced check can run.
        bool server;
        std::vector<std::string> titles;
        int checks;
        int terminations;
    };
    const Case cases[] = {
        {"quit", AlertResponse::secondButton, true, {"App update needed"}, 0, 1},
        // With an update server the forced check runs; the program waits
        // for its outcome, which ends it, with no window left open.
        {"check with a server", AlertResponse::firstButton, true, {"App update needed"}, 1, 0},
        // Without one the package manager updates the program: the answer says so.
        {"check without a server", AlertResponse::firstButton, false,
         {"App update needed", "Update Glyphora with your package manager"}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int checks = 0;
        environment.forceUpdateCheck = [&checks, server = c.server] {
            if (server)
                ++checks;
            return server;
        };
        alerts->clearShown();
        alerts->answer(c.answer);
        shell.terminations = 0;
        launch();
        EXPECT_EQ(delegate->appManager(), nullptr);
        clock->runDue();
        EXPECT_EQ(alerts->titles(), c.titles);
        EXPECT_EQ(alerts->shown().front().buttons, (std::vector<std::string>{"Check for updates", "Quit"}));
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(shell.terminations, c.terminations);
        if (c.checks) {
            // The check's own windows come and go while it waits.
            delegate->lastWindowClosed();
            EXPECT_EQ(shell.terminations, 0);
        }
    }
}

// A newer library marked as an older version would lose data to its
// migration: the launch alert says why the library was not opened, and the
// file is as it was.
TEST_F(LaunchFailureTest, ALibraryMarkedOlderThanWhatItHoldsSaysWhyItCannotLaunch)
{
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        Database::open(configuration);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = testing::readFile(file);

    alerts->answer(AlertResponse::secondButton);
    launch();
    clock->runDue();
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Could not launch Glyphora"});
    EXPECT_THAT(alerts->shown().front().informativeText,
                ::testing::StartsWith("The library file says it was made by an older version of Glyphora"));
    EXPECT_EQ(testing::readFile(file), before);
    EXPECT_EQ(shell.terminations, 1);
}

TEST_F(LaunchFailureTest, AnUnreadableLibraryCannotLaunch)
{
    LogCapture log;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "This is a text file, not a library. ";
    testing::writeFile(file, text);
    int feedbackForms = 0;
    environment.showFeedback = [&feedbackForms] { ++feedbackForms; };
    alerts->answer(AlertResponse::secondButton);
    launch();
    clock->runDue();
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Could not launch Glyphora"});
    EXPECT_EQ(alerts->shown().front().buttons, (std::vector<std::string>{"Contact Support", "Quit"}));
    EXPECT_EQ(log.count("Could not launch app"), 1u);
    EXPECT_EQ(feedbackForms, 0);
    EXPECT_EQ(shell.terminations, 1);
    // Files handed over now wait: there is nothing to open them.
    delegate->handleOpen({"/tmp/font.otf"});
    EXPECT_EQ(delegate->heldBackFiles().size(), 1u);

    // Contact Support opens the feedback form, and the program keeps running
    // without a library until that form, its last window, is closed.
    alerts->clearShown();
    alerts->answer(AlertResponse::firstButton);
    shell.terminations = 0;
    launch();
    clock->runDue();
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Could not launch Glyphora"});
    EXPECT_EQ(feedbackForms, 1);
    EXPECT_EQ(shell.terminations, 0);
    EXPECT_EQ(delegate->appManager(), nullptr);
    delegate->lastWindowClosed();
    EXPECT_EQ(shell.terminations, 1);
}

// Anything but a regular file where the library or a file beside it should
// be is refused before anything opens it: a named pipe would hold the launch
// until something wrote to it, and no quit request would be acted on.
TEST_F(LaunchFailureTest, AnythingButARegularFileInTheLibrarysPlaceIsRefusedAtOnce)
{
    const fs::path folder = file.parent_path();
    const fs::path fifo = folder / "elsewhere.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path wal = file.string() + "-wal";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(file); }},
        {"link to a named pipe", [&] { fs::create_symlink(fifo, file); }},
        {"named pipe for the log beside it", [&] { ASSERT_EQ(::mkfifo(wal.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        fs::remove(wal);
        c.make();
        LogCapture log;
        alerts->clearShown();
        alerts->answer(AlertResponse::secondButton);
        shell.terminations = 0;
        launch();
        clock->runDue();
        EXPECT_EQ(delegate->appManager(), nullptr);
        ASSERT_EQ(alerts->titles(), std::vector<std::string>{"Could not launch Glyphora"});
        EXPECT_NE(alerts->shown().front().informativeText.find("The library is not a file"), std::string::npos)
            << alerts->shown().front().informativeText;
        EXPECT_EQ(log.count("The library is not a regular file"), 1u);
        EXPECT_EQ(shell.terminations, 1);
    }
    // What was in the library's place is left as it was.
    EXPECT_TRUE(fs::is_fifo(wal));
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
} // namespace glyphora

namespace glyphora {
namespace {

// The live collections of the library register for the termination name
// when they start observing: the delegate names it before the library
// opens, and quitting posts it, so that they stop before the store goes.
TEST_F(AppDelegateTest, QuitPostsTheNotificationTheLiveCollectionsStopOn)
{
    setTerminationNotificationName("");
    bool heardAtLaunch = false;
    environment.makeCoordinator = [&]() -> std::shared_ptr<AppManager> {
        heardAtLaunch = terminationNotificationName() == AppDelegate::willTerminateNotification;
        return manager;
    };
    launch();
    EXPECT_TRUE(heardAtLaunch);
    int posted = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(terminationNotificationName(), nullptr,
                                                                    [&](const Notification&) { ++posted; });
    clock->runDue();
    EXPECT_EQ(posted, 0);
    delegate->willTerminate();
    EXPECT_EQ(posted, 1);
    setTerminationNotificationName("");
}

} // namespace
} // namespace glyphora
