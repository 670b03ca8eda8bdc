#include "app/qt/Application.h"

#include "app/AppCoordinator.h"
#include "app/AppDelegate.h"
#include "app/SupportToolsCoordinator.h"
#include "app/QuitEnd.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/ApplicationTheme.h"
#include "app/qt/DesktopShell.h"
#include "app/qt/GlyphoraApplication.h"
#include "app/qt/InstanceClaim.h"
#include "app/qt/InstanceServer.h"
#include "app/qt/SupportToolsProgram.h"
#include "app/qt/QuitSources.h"
#include "app/qt/SleepAnnouncements.h"
#include "settings/PreferenceMigrator.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/qt/UiText.h"
#include "fileops/FontDelegate.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/LibraryRepairs.h"
#include "storage/migrations/PersistentStore.h"
#include "support/Tracker.h"
#include "support/qt/SupportServices.h"
#include "support/qt/SupportToolsWindow.h"
#include "base/paths/Paths.h"
#include "base/paths/ProcessLock.h"
#include "ui/theme/Theme.h"
#include "window/MainMenuLayout.h"
#include "window/VersionChecker.h"
#include "window/qt/MainMenu.h"
#include "foundation/AttentionManager.h"
#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ApplicationIcon.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "ui/timing/qt/MainQueuePump.h"
#include "ui/theme/qt/QtAppearanceSource.h"
#include "window/qt/ApplicationWindows.h"
#include "window/qt/StatusItem.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace glyphora {

namespace {

// Without a library the program has no main window and no tray icon: once
// none of its windows shows any more (the feedback form closed, and what it
// showed), nothing could reach it, so it ends. The feedback form only hides
// when closed, so Qt's last-window signal never comes.
class QuitWhenNoWindowShows final : public QObject {
public:
    explicit QuitWhenNoWindowShows(std::function<void()> quit) : quit_(std::move(quit))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
                QTimer::singleShot(0, this, [this] { quitUnlessAWindowShows(); });
        return false;
    }

private:
    void quitUnlessAWindowShows()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                return;
        if (auto quit = std::exchange(quit_, nullptr))
            quit();
    }

    std::function<void()> quit_;
};
// From a quit signal to the end of the process, at most: within the two
// seconds a desktop waits before it kills a program, under load too.
constexpr std::chrono::milliseconds signalQuitGrace{1500};
// The longest the end of a quit waits for library work it queued.
constexpr std::chrono::milliseconds quitWriteLimit{1000};

// Another program holds the library and answered no hand-over in time: it
// hangs, or takes long to start or to end. Said on the terminal, in the log
// and in an alert; the library is not opened.
void showNoAnswer()
{
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = uiText("launch.no-answer.title", "Glyphora is already running",
                           "Title of the alert when another copy of the program holds the library but does not answer")
                            .toStdString();
    alert.informativeText = uiText("launch.no-answer.message",
                               "Another copy of Glyphora is using your library but did not answer. It may still be "
                               "starting or quitting.\n\nPlease try again in a moment.",
                               "Text of the alert when another copy of the program holds the library but does not answer")
                                .toStdString();
    alert.buttons = {uiText("launch.no-answer.ok", "OK", "Button that closes the alert").toStdString()};
    std::fprintf(stderr, "%s %s\n", alert.messageText.c_str(), alert.informativeText.c_str());
    Support::logger().error({"Not started: the library's program did not answer"});
    Alerter(nullptr).show(alert, std::nullopt, [](AlertResponse) {});
}

} // namespace

int runApplication(int argc, char** argv)
{
    GlyphoraApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphora"));
    QApplication::setOrganizationDomain(QStringLiteral("tallowmere.com"));
    // The installed desktop entry's id: desktops find the icon and name of our windows through it.
    QApplication::setDesktopFileName(QStringLiteral("com.tallowmere.glyphora"));
    // Every window, dialog and the task switcher show the program's own icon.
    QApplication::setWindowIcon(applicationIcon());
    // Whether the last window ends the program is the delegate's decision.
    QApplication::setQuitOnLastWindowClosed(false);
    // Other programs' windows can be watched and typed into only from X11.
    windowsystem::setName(QGuiApplication::platformName().toStdString());

    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
        arguments.emplace_back(argv[index]);
    const bool altHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    const AppDelegate::LaunchOptions options = AppDelegate::launchOptions(arguments, altHeld);

    // One program per library: the lock is taken before anything opens the
    // library, and held until the process ends. Not released on return:
    // after the event loop the queues' threads may still write to the library
    // until main() ends the process, and the system frees the lock only then.
    const std::filesystem::path socket = InstanceServer::defaultSocketPath();
    static ProcessLock libraryLock(InstanceClaim::lockFileOf(DatabaseConfiguration::defaultFile()));
    switch (InstanceClaim::claim(libraryLock, socket, options.files)) {
    case InstanceClaim::Outcome::handedOver:
        Support::logger().info({"Handed over to the running program", options.files.size()});
        return 0;
    case InstanceClaim::Outcome::noAnswer: showNoAnswer(); return 1;
    case InstanceClaim::Outcome::holder:
    case InstanceClaim::Outcome::lockFailed: break; // the library's coordinator refuses to open without the lock
    }
    // The delegate is made after the shell and the factory, which reach it
    // through this pointer; both end before it.
    AppDelegate* running = nullptr;
    // The holder listens at once, so that starts after it wait as little as
    // may be; what arrives before the delegate exists waits for it.
    std::vector<std::vector<std::filesystem::path>> earlyRequests;
    InstanceServer server(socket, [&running, &earlyRequests](const std::vector<std::filesystem::path>& files) {
        if (running)
            running->handleSecondStart(files);
        else
            earlyRequests.push_back(files);
    });
    if (libraryLock.held())
        server.listen(libraryLock);

    MainQueuePump mainQueuePump(application);
    // The theme is in place before the first window shows.
    application.startTheme(Preferences::shared());
    auto quit = [&running] {
        if (running)
            running->requestQuit(AppDelegate::regularTermination);
    };

    // The tray icon exists while the backgroundMode preference is on (and the
    // desktop shows tray icons): a left click brings the main window forward,
    // its menu offers Quit.
    std::unique_ptr<StatusItem> statusItem;
    AttentionManager::shared().setStatusItemGetter(
        [&statusItem]() -> AttentionManager::StatusButton* { return statusItem.get(); });
    // The tray's panel follows the desktop, whatever theme the program shows.
    const auto panelIsDark = [&application] { return application.theme()->appearance().desktopAppearance().dark; };
    application.theme()->manager()->subscribe([&statusItem, panelIsDark](const DisplayTheme&) {
        if (statusItem)
            statusItem->setPanelDark(panelIsDark());
    });
    DesktopShell shell([&statusItem, &running, quit, panelIsDark] {
        const bool wanted = Preferences::shared().boolValue(Preferences::backgroundMode());
        if (wanted && !statusItem) {
            statusItem = StatusItem::make({[&running] {
                                               if (running)
                                                   running->handleSecondStart({});
                                           },
                                           quit});
            if (statusItem)
                statusItem->setPanelDark(panelIsDark());
        } else if (!wanted) {
            statusItem.reset();
        }
        AttentionManager::shared().refresh();
    });
    // Feedback, issue reports after a crash, the welcome page and updates.
    SupportServices support({quit, [] { return Theme::current().isDark; }});
    Tracker::shared()->setIssueReportHandler(
        [&support](const std::string& reference) { support.showIssueReport(reference); });
    auto factory = std::make_shared<DesktopCoordinatorFactory>();
    factory->setQuitHandler(quit);
    factory->setDebugUIHandler([&running] {
        if (running)
            running->debugUI();
    });
    factory->setThemeManager(application.theme()->manager());
    AppDelegate::Environment environment;
    environment.shell = &shell;
    // The launch alerts have no window yet: application-modal.
    environment.alerts = std::make_shared<Alerter>(nullptr);
    environment.makeCoordinator = [factory, &support]() -> std::shared_ptr<AppManager> {
        if (!libraryLock.held())
            raise(PersistentStore::StoreError::couldNotInitialise,
                  uiText("launch.fail.lock", "The library's lock file cannot be used.",
                         "The file beside the library that keeps a second copy of the program from opening it "
                         "could not be made or locked.")
                      .toStdString());
        AppCoordinator::Environment coordinatorEnvironment;
        coordinatorEnvironment.factory = factory;
        coordinatorEnvironment.preparedBackup = AppCoordinator::libraryBackupServices();
        auto coordinator = AppCoordinator::make(std::move(coordinatorEnvironment));
        factory->connectImports(coordinator);
        factory->connectSettings(coordinator);
        auto& window = *factory->mainWindow();
        window.setCommandHandler(MenuCommand::showFeedbackDialog, [&support] { support.showFeedback(); });
        window.setCommandHandler(MenuCommand::showIntroduction,
                                 [&support] { support.showIntroduction(WelcomePage::Trigger::manual); });
        window.setCommandHandler(MenuCommand::checkForUpdates, [&support] { support.checkForUpdates(); });
        if (QAction* updates = window.menu().itemWithTag(MenuTags::applicationMenu, MenuTags::checkForUpdates))
            updates->setVisible(true);
        support.startUpdates();
        return coordinator;
    };
    environment.makeSupportTools = [&support, quit] {
        return std::make_shared<SupportToolsCoordinator>(makeSupportToolsWindow(support, quit));
    };
    environment.showWelcome = [&support] {
        const auto& versions = VersionChecker::shared();
        support.showIntroductionAtStartup(versions.previousVersion(), versions.newVersion());
    };
    // The launch alerts' first buttons, when the library cannot be opened.
    std::unique_ptr<QuitWhenNoWindowShows> withoutLibrary;
    environment.showFeedback = [&support, &withoutLibrary, quit] {
        support.showFeedback();
        if (!withoutLibrary)
            withoutLibrary = std::make_unique<QuitWhenNoWindowShows>(quit);
    };
    environment.forceUpdateCheck = [&support] { return support.forceUpdateCheck(); };
    // A preferences file that could not be used was set aside when the
    // preferences were first read (at the first log line); the user hears of it once.
    environment.preferencesSetAside = [] { return Preferences::shared().storage()->takeSetAside(); };
    // What the library's opening removed because the program did not make it.
    environment.libraryRepairs = [] { return LibraryRepairs::take(); };
    // Opened backup files; dropped and picked ones take the factory's same restore.
    environment.restoreBackup = factory->backupRestorer();
    std::weak_ptr<ThemeManager> themes = application.theme()->manager();
    environment.migratePreferences = [themes] {
        const auto applyTheme = [themes] {
            if (auto manager = themes.lock())
                manager->apply();
        };
        PreferenceMigrator migrator(Preferences::shared().storage(), {}, applyTheme);
        const bool due = migrator.currentVersion() < PreferenceMigrator::latestVersion;
        migrator.migrate();
        // The theme was applied before the launch finished, from the old keys.
        if (due)
            applyTheme();
    };
    // A program on its way out takes no more hand-overs: a start meanwhile
    // waits for the lock.
    environment.quitting = [&server] { server.close(); };
    AppDelegate delegate(std::move(environment), options);
    running = &delegate;
    for (const auto& files : earlyRequests)
        delegate.handleSecondStart(files);
    earlyRequests.clear();
    QuitSources quitSources([&delegate](const std::string& reason) { delegate.requestQuit(reason); });
    SleepAnnouncements sleepAnnouncements;
    // The desktop's SIGTERM ends the program soon, whatever it is doing: a
    // quit that has not ended in time (the main thread still in a long read
    // of the library, a clean-up waiting for a backup) ends the process here.
    // What a worker was writing is one transaction, rolled back by the
    // library's next opening.
    quitSources.endAfterSignal(signalQuitGrace, [] {
        Support::logger().warning({"The quit did not end in time: ending the process"});
        Support::logger().flush();
        std::fflush(nullptr);
        std::_Exit(0);
    });
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, [&delegate] {
        // Windows closing while the program ends are expected.
        if (delegate.isTerminating())
            return;
        checkShouldTerminateAfterLastWindowClosed(applicationIsHidden());
        delegate.lastWindowClosed();
    });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&delegate] { delegate.willTerminate(); });

    QTimer::singleShot(0, &application, [&delegate, &options] {
        delegate.willFinishLaunching();
        // Files named at launch arrive before the launch has finished: they
        // wait until the main window shows.
        if (!options.files.empty())
            delegate.handleOpen(options.files);
        delegate.didFinishLaunching();
    });
    const int status = application.exec();
    // The quit's clean-up has ended: what it queued is written, the store
    // closed, and the process ends here, without tearing down the windows,
    // coordinators and caches that its end frees at once. Data of ours on the
    // clipboard is handed to the desktop's clipboard manager by Qt's own end,
    // so that it outlasts the program: then the teardown runs as before (the
    // selection of a text is never handed over, and ends with the program).
    if (delegate.isTerminating()) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard && clipboard->ownsClipboard())
            Support::logger().info({"Quit: the clipboard holds our data, handed over as the program ends"});
        else
            quitend::endProcess(status, quitWriteLimit);
    }
    Tracker::shared()->setIssueReportHandler(nullptr);
    AttentionManager::shared().setStatusItemGetter(nullptr);
    statusItem.reset();
    running = nullptr;
    return status;
}

} // namespace glyphora
