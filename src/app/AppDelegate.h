#pragma once
// The program's side of its life on the desktop: it decides the launch mode
// once (library in the foreground, library in the background with only the
// tray icon, or the support tools), creates the mode's AppManager and hands
// it control; it shows the launch alert when the library cannot be opened,
// and once, when the main window first shows, that the preferences file
// could not be used and that the library held what the program did not
// make and removed;
// it routes the files handed to the program, holding them back until a
// coordinator exists; and every request to end the program, whatever asks,
// goes through requestQuit(). Main thread only.

#include "app/AppManager.h"
#include "app/ApplicationShell.h"
#include "foundation/Alerting.h"
#include "foundation/SimpleNotifier.h"
#include "base/defaults/UserDefaults.h"
#include "storage/LibraryRepairs.h"
#include "ui/timing/TimedQueue.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class AppDelegate {
public:
    // What the command line and the keyboard asked for at launch.
    struct LaunchOptions {
        // --background: the launch at login (XDG autostart).
        bool background = false;
        // --support-tools, or Alt held while the program started.
        bool supportTools = false;
        // The files named on the command line.
        std::vector<std::filesystem::path> files;
    };

    struct Environment {
        // Outlives the delegate.
        ApplicationShell* shell = nullptr;
        // Application-modal alerts, for the launch alerts.
        std::shared_ptr<Alerting> alerts;
        // Creates the library's coordinator; throws when the library cannot
        // be opened (Error<PersistentStore::StoreError> among others).
        std::function<std::shared_ptr<AppManager>()> makeCoordinator;
        std::function<std::shared_ptr<AppManager>()> makeSupportTools;
        // Reads a backup file and asks the user what to restore.
        std::function<void(const std::filesystem::path&)> restoreBackup;
        // Brings preferences of older versions to their current keys; run
        // once launching has finished, before the library opens.
        std::function<void()> migratePreferences;
        // The main queue on its clock.
        std::shared_ptr<TimedQueue> mainQueue;
        // Called once, when a quit request is accepted and before the running
        // mode answers it: a program on its way out takes no more hand-overs,
        // so that a start meanwhile waits for it to end.
        std::function<void()> quitting;
        // The preferences file that could not be used at start, once; none
        // when it was read (or there was none).
        std::function<std::optional<UserDefaults::SetAside>()> preferencesSetAside;
        // What the library store removed from the library file since the
        // last call because the program did not make it (storage/LibraryRepairs).
        std::function<std::vector<LibraryRepairs::Removed>()> libraryRepairs;
        // The welcome window, when this build shows it by itself: once the
        // main window shows at a launch in the foreground.
        std::function<void()> showWelcome;
        // Opens the feedback form (with no library open: "Contact Support"
        // of the launch alert).
        std::function<void()> showFeedback;
        // Starts the update check that ends the program once its outcome is
        // closed ("Check for updates" of the update-needed alert); false, and
        // nothing started, when no update server is configured.
        std::function<bool()> forceUpdateCheck;
    };

    // The text logged for a quit without a known reason (the menu, the tray,
    // the last window).
    static constexpr const char* regularTermination = "Regular termination nil";

    // The options of the command line (without the program's name): the
    // two switches, "--" ending them, and the files, made absolute; missing
    // files and unknown switches are dropped and logged.
    static LaunchOptions launchOptions(const std::vector<std::string>& arguments, bool altHeld);

    AppDelegate(Environment environment, LaunchOptions options);
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Fixed on first read.
    bool shouldLaunchTools();
    // The background launch: the backgroundMode preference and --background,
    // and a desktop that shows tray icons (without one the program launches
    // in the foreground, which is logged).
    bool shouldLaunchHidden();

    // The two launch steps, in this order, once the event loop runs.
    void willFinishLaunching();
    void didFinishLaunching();

    // Files to open: a single backup file goes to the backup importer, the
    // rest to the running mode's open(); before a coordinator exists they
    // wait and are opened once the main window shows.
    void handleOpen(const std::vector<std::filesystem::path>& urls);
    // What a second start of the program hands over: its files, or none to
    // bring the main window forward.
    void handleSecondStart(const std::vector<std::filesystem::path>& urls);

    // Every request to end the program: the reason is logged, then the
    // running mode answers; without one the program ends at once. A request
    // while an earlier one is being answered is logged and ignored.
    void requestQuit(const std::string& reason);
    // The last window was closed: the program ends, keeps running in the
    // background with its tray icon, or keeps running while a switch is pending.
    void lastWindowClosed();
    // Ends the program from outside the caller's stack, on a later turn of
    // the main queue.
    void terminateApp();
    // The event loop is about to end: posts willTerminateNotification, which
    // ends the live observations of the library before the store goes.
    void willTerminate();
    // Posted by willTerminate(); the live stored collections stop on it.
    static constexpr const char* willTerminateNotification = "applicationWillTerminateNotification";
    // The debug menu's demonstration: plays the scripted interface driver's
    // script in the library's main window; nothing in any other mode. A
    // second call while a run plays starts a second, independent run.
    void debugUI();

    const std::shared_ptr<AppManager>& appManager() const { return appManager_; }
    const std::vector<std::filesystem::path>& heldBackFiles() const { return openURLs_; }
    int terminationPrevention() const { return terminationPrevention_; }
    // Whether a quit request is being answered (windows then close as planned).
    bool isTerminating() const { return terminating_; }

private:
    void switchToRegularMode(std::function<void()> continuation);
    void completeLaunch();
    void launchFailed(std::exception_ptr error);
    void showUpdateNeeded();
    // reason: what the user is told of the cause, when it is known.
    void showLaunchFailed(const std::string& reason);
    // Tells the user, once, of a preferences file that was set aside and of
    // what was removed from the library.
    void showStartNotices();
    void showLibraryRepairs();
    bool backgroundModeUsable() const;

    Environment environment_;
    LaunchOptions options_;
    std::shared_ptr<AppManager> appManager_;
    std::vector<std::filesystem::path> openURLs_;
    std::optional<bool> shouldLaunchTools_;
    std::optional<bool> shouldLaunchHidden_;
    int terminationPrevention_ = 0;
    bool terminating_ = false;
    SimpleNotifier<Void>::SubscriptionPtr backgroundModeSub_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
