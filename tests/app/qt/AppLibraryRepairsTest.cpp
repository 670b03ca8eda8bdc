// The program started, as the desktop starts it, over a library file that
// another program left a trigger and a view in: the start removes them
// before the library is written, and once the window shows the user is told,
// once.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/AppCoordinator.h"
#include "app/AppDelegate.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/DesktopShell.h"
#include "foundation/Preferences.h"
#include "qt/ScriptedDialogs.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/LibraryRepairs.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/Sqlite.h"
#include "ui/alerts/qt/Alerter.h"
#include "window/qt/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

TEST(AppLibraryRepairs, AStartOverALibraryHoldingWhatTheProgramDidNotMakeRemovesItAndTellsTheUserOnce)
{
    testing::LogCapture log;
    LibraryRepairs::take();
    Preferences::shared().set(false, Preferences::importSystemFonts());
    const DatabaseConfiguration previous = DatabaseConfiguration::defaultConfiguration();
    const fs::path file = testing::makeTempDir("planted-library") / "library.sqlite";
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        Database::open(configuration).reset();
        sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
        raw.execute("CREATE TRIGGER planted_wipe AFTER INSERT ON tag BEGIN DELETE FROM tag; END;"
                    "CREATE VIEW planted_view AS SELECT name FROM tag;");
    }

    auto factory = std::make_shared<DesktopCoordinatorFactory>();
    DesktopShell shell;
    AppDelegate::Environment environment;
    environment.shell = &shell;
    environment.alerts = std::make_shared<Alerter>(nullptr);
    environment.makeCoordinator = [factory, file]() -> std::shared_ptr<AppManager> {
        AppCoordinator::Environment coordinatorEnvironment;
        coordinatorEnvironment.factory = factory;
        coordinatorEnvironment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
        auto coordinator = AppCoordinator::make(std::move(coordinatorEnvironment));
        factory->connectImports(coordinator);
        factory->connectSettings(coordinator);
        return coordinator;
    };
    environment.makeSupportTools = [] { return std::shared_ptr<AppManager>(); };
    environment.libraryRepairs = [] { return LibraryRepairs::take(); };
    {
        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("OK"));
        AppDelegate delegate(std::move(environment), {});
        delegate.willFinishLaunching();
        delegate.didFinishLaunching();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }));
        const QString shown = dialogs.seen().front().text;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Glyphora removed additions to your library"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Your library file held 2 additions that Glyphora did not make")))
            << shown.toStdString();
        // The library works without them: the start's own tags are all there.
        {
            sqlite::Connection raw(file, sqlite::Connection::Mode::readOnly);
            // The start goes on meanwhile: a connection of one of its threads
            // that closes folds the log into the file under a lock for a
            // moment, which this read waits for, as the program's own do.
            raw.setBusyTimeout(std::chrono::seconds(10));
            EXPECT_EQ(std::get<std::int64_t>(raw.queryValue(
                          "SELECT count(*) FROM sqlite_schema WHERE name IN ('planted_wipe', 'planted_view')")),
                      0);
            EXPECT_GT(std::get<std::int64_t>(raw.queryValue("SELECT count(*) FROM tag")), 0);
        }
        // Bringing the window forward again tells nothing more.
        delegate.handleSecondStart({});
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(dialogs.seen().size(), 1u);
        EXPECT_TRUE(testing::processEventsUntil([&] { return log.count("Synchronizing done") > 0; }));
        factory->mainWindow()->widget()->close();
    }
    DatabaseConfiguration::setDefaultConfiguration(previous);
}

} // namespace
} // namespace glyphora
