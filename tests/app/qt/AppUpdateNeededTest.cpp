// The program started over a library that a newer Glyphora wrote: the
// launch alert says an update is needed, and "Check for updates" makes the
// update check against the configured server at once. Its offer names the
// newer version and opens its release page; closing it ends the program,
// which has no library to run with.

#include "AppQtTestSupport.h"
#include "LoopbackHttpsServer.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/AppCoordinator.h"
#include "app/AppDelegate.h"
#include "app/ApplicationShell.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "foundation/Preferences.h"
#include "platform/facilities/net/HttpTask.h"
#include "qt/EventWaits.h"
#include "qt/ScriptedDialogs.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/LibrarySchema.h"
#include "storage/migrations/PersistentStore.h"
#include "support/qt/SupportServices.h"
#include "ui/alerts/qt/Alerter.h"
#include "window/VersionChecker.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QUrl>

#include <sqlite3.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// The links the program hands to the desktop's browser.
class BrowserLinks final : public QObject {
    Q_OBJECT
public:
    BrowserLinks()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~BrowserLinks() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<std::string> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// The desktop's end of the program, counted: the event loop of the test runs on.
struct CountingShell final : ApplicationShell {
    bool isSystemTrayAvailable() const override { return false; }
    void setupStatusItem() override {}
    bool isHidden() const override { return true; }
    void terminate() override { ++terminations; }
    int terminations = 0;
};

fs::path newerLibrary()
{
    const fs::path file = testing::makeTempDir("newer-library") / "library.sqlite";
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        Database::open(configuration).reset();
    }
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string newer = "PRAGMA user_version = " + std::to_string(LibrarySchema::version + 1);
    EXPECT_EQ(sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return file;
}

} // namespace

TEST(AppUpdateNeeded, CheckForUpdatesMakesTheCheckAgainstTheServerAndItsOfferEndsTheProgram)
{
    testing::LogCapture log;
    testing::LoopbackHttpsServer server;
    ASSERT_TRUE(server.isListening()) << server.error();
    ASSERT_EQ(net::addTrustedAuthorities(server.authorityPem()), 1u);
    const std::string releasePage = "https://example.org/glyphora/releases/99.0";
    const std::int64_t newerBuild = VersionChecker::shared().newVersion() + 1000;
    server.route("/appcast.xml", QByteArray::fromStdString("<rss><channel><item><link>" + releasePage +
                                                           "</link><version>" + std::to_string(newerBuild) +
                                                           "</version><shortVersionString>99.0</shortVersionString>"
                                                           "</item></channel></rss>"));
    Preferences::shared().set(server.baseURL(), Preferences::updateServerURL());
    const fs::path file = newerLibrary();

    CountingShell shell;
    AppDelegate* running = nullptr;
    // The program's support side, ending the program as the application's does.
    SupportServices support({[&running] {
                                 if (running)
                                     running->requestQuit(AppDelegate::regularTermination);
                             },
                             [] { return false; }});
    auto factory = std::make_shared<DesktopCoordinatorFactory>();
    AppDelegate::Environment environment;
    environment.shell = &shell;
    environment.alerts = std::make_shared<Alerter>(nullptr);
    environment.makeCoordinator = [factory, file]() -> std::shared_ptr<AppManager> {
        AppCoordinator::Environment coordinatorEnvironment;
        coordinatorEnvironment.factory = factory;
        coordinatorEnvironment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
        return AppCoordinator::make(std::move(coordinatorEnvironment));
    };
    environment.makeSupportTools = [] { return std::shared_ptr<AppManager>(); };
    environment.forceUpdateCheck = [&support] { return support.forceUpdateCheck(); };
    {
        BrowserLinks browser;
        testing::ScriptedDialogs dialogs;
        dialogs.press(QStringLiteral("Check for updates"));
        dialogs.press(QStringLiteral("Open Release Page"));
        AppDelegate delegate(std::move(environment), {});
        running = &delegate;
        delegate.willFinishLaunching();
        delegate.didFinishLaunching();
        ASSERT_TRUE(testing::processEventsUntil([&] { return shell.terminations > 0; }, 30000))
            << dialogs.seen().size() << " dialogs seen";

        ASSERT_EQ(dialogs.seen().size(), 2u);
        EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("App update needed")))
            << dialogs.seen()[0].text.toStdString();
        EXPECT_EQ(dialogs.seen()[0].answer, QStringLiteral("Check for updates"));
        // The check was made, against the server the settings name.
        EXPECT_EQ(server.targets(), std::vector<std::string>{"/appcast.xml"});
        EXPECT_EQ(dialogs.seen()[1].text, QStringLiteral("A new version of Glyphora is available!"));
        EXPECT_TRUE(dialogs.seen()[1].informativeText.contains(QStringLiteral("99.0")))
            << dialogs.seen()[1].informativeText.toStdString();
        EXPECT_EQ(browser.opened, std::vector<std::string>{releasePage});
        // No library was opened, and the program ends once, with no other answer asked of the user.
        EXPECT_EQ(delegate.appManager(), nullptr);
        EXPECT_EQ(shell.terminations, 1);
        EXPECT_EQ(dialogs.answersLeft(), 0u);
        running = nullptr;
    }
    Preferences::shared().set(std::string(), Preferences::updateServerURL());
}

} // namespace glyphora

#include "AppUpdateNeededTest.moc"
