#include "app/AppDelegate.h"

#include "app/AppCoordinator.h"
#include "app/LastWindowRule.h"
#include "app/OpenRequests.h"
#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Result.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchWorkItem.h"
#include "base/notify/NotificationCenter.h"
#include "storage/migrations/PersistentStore.h"
#include "storage/live/TerminationNotification.h"

namespace glyphora {

namespace {

const std::string& quitTitle()
{
    static const std::string title = tr("launch.fail.quit", "Quit", "Quit app action");
    return title;
}

} // namespace

AppDelegate::LaunchOptions AppDelegate::launchOptions(const std::vector<std::string>& arguments, bool altHeld)
{
    LaunchOptions options;
    options.supportTools = altHeld;
    std::vector<std::string> files;
    bool switches = true;
    for (const std::string& argument : arguments) {
        if (switches && argument == "--") {
            switches = false;
        } else if (switches && argument == "--background") {
            options.background = true;
        } else if (switches && argument == "--support-tools") {
            options.supportTools = true;
        } else if (switches && argument.starts_with("-")) {
            Support::logger().warning({"Unknown option", argument});
        } else {
            std::error_code error;
            const auto absolute = std::filesystem::absolute(argument, error);
            files.push_back(error ? argument : absolute.native());
        }
    }
    for (auto& file : OpenRequests::acceptedPaths(files))
        options.files.push_back(std::move(file));
    return options;
}

AppDelegate::AppDelegate(Environment environment, LaunchOptions options)
    : environment_(std::move(environment)), options_(std::move(options))
{
    if (!environment_.mainQueue)
        environment_.mainQueue = TimedQueue::main();
    // Before the library opens: each live collection registers for the
    // name it finds when it starts observing.
    setTerminationNotificationName(willTerminateNotification);
}

bool AppDelegate::shouldLaunchTools()
{
    if (!shouldLaunchTools_)
        shouldLaunchTools_ = options_.supportTools;
    return *shouldLaunchTools_;
}

bool AppDelegate::shouldLaunchHidden()
{
    if (!shouldLaunchHidden_) {
        bool hidden = Preferences::shared().boolValue(Preferences::backgroundMode()) && options_.background;
        if (hidden && !environment_.shell->isSystemTrayAvailable()) {
            // Hidden without a tray icon, nothing could bring it forward again.
            Support::logger().warning({"No system tray: launching in the foreground"});
            hidden = false;
        }
        shouldLaunchHidden_ = hidden;
    }
    return *shouldLaunchHidden_;
}

bool AppDelegate::backgroundModeUsable() const
{
    return Preferences::shared().boolValue(Preferences::backgroundMode()) &&
           environment_.shell->isSystemTrayAvailable();
}

void AppDelegate::willFinishLaunching()
{
    const bool tools = shouldLaunchTools();
    const bool hidden = shouldLaunchHidden();
    Support::logger().info({"Launching", tools ? "tools" : "app", hidden ? "hidden" : ""});
}

void AppDelegate::didFinishLaunching()
{
    if (environment_.migratePreferences)
        environment_.migratePreferences();
    if (shouldLaunchTools()) {
        appManager_ = environment_.makeSupportTools();
    } else {
        try {
            appManager_ = environment_.makeCoordinator();
        } catch (...) {
            launchFailed(std::current_exception());
            return;
        }
    }
    Support::logger().info({"App launched"});
    appManager_->start();

    // Files opened at launch bring the program forward.
    const bool staysInBackground = appManager_->isMainApp() && shouldLaunchHidden() && openURLs_.empty();
    if (!staysInBackground) {
        std::weak_ptr<bool> alive = alive_;
        switchToRegularMode([this, alive] {
            if (alive.lock())
                completeLaunch();
        });
    }

    if (appManager_->isMainApp()) {
        // The preference may change on any thread; the tray is touched on the main queue.
        std::weak_ptr<bool> alive = alive_;
        backgroundModeSub_ =
            Preferences::shared().notifier(Preferences::backgroundMode()).subscribe([this, alive](const Void&) {
                DispatchQueue::main().async([this, alive] {
                    if (alive.lock())
                        environment_.shell->setupStatusItem();
                });
            });
        environment_.shell->setupStatusItem();
    }
}

void AppDelegate::switchToRegularMode(std::function<void()> continuation)
{
    // The desktop has no activation policy to switch: the window is shown by
    // the continuation. The count keeps a last window closed meanwhile from
    // ending the program.
    ++terminationPrevention_;
    std::weak_ptr<bool> alive = alive_;
    environment_.mainQueue->async(std::make_shared<DispatchWorkItem>([this, alive, continuation] {
        if (!alive.lock())
            return;
        continuation();
        --terminationPrevention_;
    }));
}

void AppDelegate::completeLaunch()
{
    appManager_->showMainWindow();
    showStartNotices();
    if (!openURLs_.empty()) {
        std::vector<std::filesystem::path> held;
        held.swap(openURLs_);
        handleOpen(held);
    }
    // The support tools are no library to welcome the user to.
    if (appManager_->isMainApp() && environment_.showWelcome)
        environment_.showWelcome();
}

void AppDelegate::launchFailed(std::exception_ptr error)
{
    bool newerVersion = false;
    std::string reason;
    try {
        std::rethrow_exception(error);
    } catch (const Error<PersistentStore::StoreError>& failure) {
        newerVersion = failure.code == PersistentStore::StoreError::unsupportedVersion;
        // The store's messages are written for the user.
        reason = failure.message();
    } catch (...) {
    }
    std::weak_ptr<bool> alive = alive_;
    if (newerVersion) {
        switchToRegularMode([this, alive] {
            if (alive.lock())
                showUpdateNeeded();
        });
        return;
    }
    Support::logger().error({"Could not launch app", errorDescription(error)});
    switchToRegularMode([this, alive, reason] {
        if (alive.lock())
            showLaunchFailed(reason);
    });
}

void AppDelegate::showUpdateNeeded()
{
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = tr("launch.fail.version.title", "App update needed",
                           "App could not launch due to newer app data version warning title");
    alert.informativeText = tr("launch.fail.version.message",
                               "Glyphora could not launch because your app library is stored in an unsupported "
                               "format. The current app is unable to open this library. Perhaps you've previously "
                               "used a newer version of Glyphora.\n\nTo launch the app please update to the latest "
                               "version first.",
                               "App could not launch due to newer app data version warning message");
    alert.buttons = {tr("launch.fail.update", "Check for updates",
                        "App could not launch due to data version mismatch, try to update"),
                     quitTitle()};
    std::weak_ptr<bool> alive = alive_;
    environment_.alerts->show(alert, std::nullopt, [this, alive](AlertResponse response) {
        if (!alive.lock())
            return;
        if (response.code != AlertResponse::firstButton) {
            requestQuit(regularTermination);
            return;
        }
        // With an update server the check runs and offers the release page;
        // the program keeps running without a library until the check's
        // outcome ends it.
        if (environment_.forceUpdateCheck && environment_.forceUpdateCheck()) {
            ++terminationPrevention_;
            return;
        }
        // Otherwise the program is updated by the system's package manager;
        // with no window and no tray nothing could reach it after this answer.
        Alert how;
        how.style = Alert::Style::informational;
        how.messageText = tr("launch.fail.update.how.title", "Update Glyphora with your package manager",
                             "Title of the answer to Check for updates when the library is too new");
        how.informativeText = tr("launch.fail.update.how.message",
                                 "Glyphora is updated through your system's package manager or software centre. "
                                 "Install the latest version there, then open Glyphora again.",
                                 "Text of the answer to Check for updates when the library is too new");
        environment_.alerts->show(how, std::nullopt, [this, alive](AlertResponse) {
            if (alive.lock())
                requestQuit(regularTermination);
        });
    });
}

void AppDelegate::showLaunchFailed(const std::string& reason)
{
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = tr("launch.fail.title", "Could not launch Glyphora", "App could not launch warning title");
    alert.informativeText = tr("launch.fail.message",
                               "Glyphora couldn't access your app library. The database permissions might be "
                               "incorrect or the data might be unreadable.\n\nPlease contact support if this issue "
                               "persists.",
                               "App could not launch warning message");
    // The cause first: the generic advice follows it.
    if (!reason.empty())
        alert.informativeText = reason + "\n\n" + alert.informativeText;
    alert.buttons = {tr("launch.fail.support", "Contact Support", "App could not launch, contact support action"),
                     quitTitle()};
    std::weak_ptr<bool> alive = alive_;
    environment_.alerts->show(alert, std::nullopt, [this, alive](AlertResponse response) {
        if (!alive.lock())
            return;
        // The program keeps running without a library while the feedback
        // form is open; closing it, the last window, ends the program.
        if (response.code == AlertResponse::firstButton && environment_.showFeedback) {
            environment_.showFeedback();
            return;
        }
        requestQuit(regularTermination);
    });
}

void AppDelegate::showStartNotices()
{
    showLibraryRepairs();
    if (!environment_.preferencesSetAside)
        return;
    const auto setAside = environment_.preferencesSetAside();
    if (!setAside)
        return;
    Support::logger().warning({"Told the user the preferences were reset", setAside->file.string(), setAside->reason});
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("launch.preferences.reset.title", "Your settings were reset",
                           "Title of the alert at start when the preferences file could not be used");
    alert.informativeText =
        setAside->keptAs
            ? formatLocalized(tr("launch.preferences.reset.kept",
                                 "Glyphora could not use its settings file: %@. It started with the default "
                                 "settings and kept the old file as %@.",
                                 "Text of the alert at start when the preferences file could not be used; the "
                                 "parameters are the reason and where the old file went"),
                              {setAside->reason, setAside->keptAs->string()})
            : formatLocalized(tr("launch.preferences.reset.lost",
                                 "Glyphora could not use its settings file %@: %@. It started with the default "
                                 "settings; the file could not be moved aside.",
                                 "Text of the alert at start when the preferences file could not be used or moved; "
                                 "the parameters are the file and the reason"),
                              {setAside->file.string(), setAside->reason});
    environment_.alerts->show(alert, std::nullopt, [](AlertResponse) {});
}

void AppDelegate::showLibraryRepairs()
{
    if (!environment_.libraryRepairs)
        return;
    const auto removed = environment_.libraryRepairs();
    if (removed.empty())
        return;
    Support::logger().warning({"Told the user what was removed from the library", removed.size()});
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("launch.library.repaired.title", "Glyphora removed additions to your library",
                           "Title of the alert at start when the library file held triggers, views or indexes that "
                           "the program did not make, and they were removed");
    const std::string additions =
        removed.size() == 1 ? tr("launch.library.repaired.one", "1 addition",
                                 "What the library file held that the program did not make, one of them")
                            : formatLocalized(tr("launch.library.repaired.many", "%@ additions",
                                                 "What the library file held that the program did not make; the "
                                                 "parameter is how many"),
                                              {std::to_string(removed.size())});
    alert.informativeText = formatLocalized(
        tr("launch.library.repaired.message",
           "Your library file held %@ that Glyphora did not make: another program may have put them there, or the "
           "file came from elsewhere. Such additions can change your tags and fonts without you asking, so Glyphora "
           "removed them. Your fonts, tags and notes were left as they are; the log names what was removed.",
           "Text of the alert at start when the library file held triggers, views or indexes that the program did "
           "not make; the parameter says how many"),
        {additions});
    environment_.alerts->show(alert, std::nullopt, [](AlertResponse) {});
}

void AppDelegate::handleOpen(const std::vector<std::filesystem::path>& urls)
{
    Support::logger().info({"Open urls", urls.size()});
    if (!appManager_) {
        Support::logger().info({"Delay open urls", urls.size()});
        openURLs_.insert(openURLs_.end(), urls.begin(), urls.end());
        return;
    }
    if (OpenRequests::destination(urls) == OpenRequests::Destination::backupImporter) {
        environment_.restoreBackup(urls.front());
        return;
    }
    appManager_->open(urls, std::nullopt);
}

void AppDelegate::handleSecondStart(const std::vector<std::filesystem::path>& urls)
{
    if (urls.empty()) {
        Support::logger().info({"Reopen"});
        if (appManager_) {
            appManager_->showMainWindow();
            // A launch in the background shows its window first here.
            showStartNotices();
        }
        return;
    }
    // Files handed over by a second start come forward as at a first start:
    // the window first, so that the import's question and its result are seen.
    if (appManager_)
        appManager_->showMainWindow();
    handleOpen(urls);
}

void AppDelegate::requestQuit(const std::string& reason)
{
    Support::logger().info({"App should terminate", reason});
    if (terminating_) {
        Support::logger().info({"Termination already under way"});
        return;
    }
    ApplicationShell* shell = environment_.shell;
    terminating_ = true;
    if (environment_.quitting)
        environment_.quitting();
    if (!appManager_) {
        shell->terminate();
        return;
    }
    if (appManager_->shouldAppTerminate([shell] { shell->terminate(); }) == TerminateReply::now)
        shell->terminate();
}

void AppDelegate::lastWindowClosed()
{
    LastWindowState state;
    state.terminationPrevention = terminationPrevention_;
    state.backgroundMode = backgroundModeUsable();
    state.hasAppManager = appManager_ != nullptr;
    state.isMainApp = appManager_ && appManager_->isMainApp();
    switch (lastWindowDecision(state)) {
    case LastWindowDecision::keepRunning:
        return;
    case LastWindowDecision::switchToBackground:
        // Nothing to switch on the desktop: the tray icon stays, the window is gone.
        Support::logger().info({"Running in the background"});
        return;
    case LastWindowDecision::terminate:
        requestQuit(regularTermination);
        return;
    }
}

void AppDelegate::terminateApp()
{
    std::weak_ptr<bool> alive = alive_;
    environment_.mainQueue->async(std::make_shared<DispatchWorkItem>([this, alive] {
        if (alive.lock())
            requestQuit(regularTermination);
    }));
}

void AppDelegate::willTerminate()
{
    // Preferences are written as they change: nothing is left to synchronise.
    Support::logger().debug({"App will terminate"});
    backgroundModeSub_.reset();
    NotificationCenter::defaultCenter().post(willTerminateNotification, this);
}

void AppDelegate::debugUI()
{
    auto coordinator = std::dynamic_pointer_cast<AppCoordinator>(appManager_);
    if (!coordinator)
        return;
    auto window = coordinator->scriptedWindow();
    if (!window)
        return;
    auto queue = environment_.mainQueue ? environment_.mainQueue : TimedQueue::main();
    UIController::run(std::make_shared<UIController>(std::move(window), std::move(queue)), UIController::script());
}

} // namespace glyphora
