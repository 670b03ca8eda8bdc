#pragma once
// Updates on Linux: the program never downloads or runs code. The updater
// reads the appcast at the configured update server ("/appcast.xml"),
// compares its newest build number with the running one and, when it is
// newer, offers the release page. SparkleBridge drives the updater (its
// forced check waits until the updater can check); SparkleDelegate answers
// for the cycle: logs, the tray badge while an update is offered, and the
// quit that ends a forced check.

#include "foundation/SimpleNotifier.h"
#include "platform/facilities/net/HttpTask.h"
#include "ui/timing/TimedQueue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// The newest item of an appcast.
struct AppcastItem {
    std::int64_t buildNumber = 0;
    std::string displayVersion;
    // The release page; empty when the item names none.
    std::string releasePage;
    bool operator==(const AppcastItem&) const = default;
};

class Appcast {
public:
    static constexpr std::uint64_t maxBytes = 1 << 20;
    enum class AppcastError { malformed };
    // The item with the highest build number; throws Error<AppcastError> for
    // text that is not an appcast, declares a document type or entities, or is too large.
    static std::optional<AppcastItem> newestItem(std::string_view xml);
};

class SparkleDelegate {
public:
    // The framework's code for a check that found no update.
    static constexpr int noUpdateError = 1001;

    struct Hooks {
        // Offers the release page of a newer build; `finished` when the offer is closed.
        std::function<void(const AppcastItem&, std::function<void()> finished)> showUpdate;
        // The titles of the program's open windows.
        std::function<std::vector<std::string>()> windowTitles;
        // Quits the program (from the main queue).
        std::function<void()> terminate;
        // Runs work on the next turn of the main queue.
        std::function<void(std::function<void()>)> mainQueue;
        // Shows or hides the tray badge of a pending update.
        std::function<void(bool)> setUpdatePending;
        // Tells the user how a check they asked for ended without an offer
        // (none found, or the error's text).
        std::function<void(int code, const std::string& error)> showCheckOutcome;
    };

    explicit SparkleDelegate(Hooks hooks) : hooks_(std::move(hooks)) {}

    bool forcedUpdateCheck = false;

    // The configured update server followed by "/appcast.xml"; empty without a server.
    std::string feedURL() const;
    void scheduleUpdateCheck(double delaySeconds);
    void didLoadAppcast();
    // Logs the update found, then shows it with the badge on until it is closed.
    void didFindValidUpdate(const AppcastItem& item);
    void didAbort(int code, const std::string& error);
    void willShowUpdate();
    void didFinishUpdateSession();
    void showCheckOutcome(int code, const std::string& error);

private:
    Hooks hooks_;
};

class Updater {
public:
    virtual ~Updater() = default;
    // Throws when the updater cannot run.
    virtual void start() = 0;
    virtual bool canCheckForUpdates() const = 0;
    // Calls back on every change of canCheckForUpdates.
    virtual void observeCanCheck(std::function<void(bool)> observer) = 0;
    // A check whose outcome the user sees.
    virtual void checkForUpdates() = 0;
    // A scheduled check: only an update found is shown.
    virtual void checkInBackground() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
};

// Reads the appcast at the delegate's feed address.
class AppcastUpdater final : public Updater {
public:
    AppcastUpdater(SparkleDelegate& delegate, std::int64_t runningBuild,
                   net::HttpConfiguration configuration = defaultConfiguration());
    static net::HttpConfiguration defaultConfiguration();

    void start() override;
    bool canCheckForUpdates() const override;
    void observeCanCheck(std::function<void(bool)> observer) override;
    void checkForUpdates() override;
    void checkInBackground() override;
    // The setting shared with the General settings: "checkForUpdates".
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;

private:
    struct State;
    void setChecking(bool checking);
    void check(bool userInitiated);
    void finish(net::Outcome<net::DataResult> outcome, bool userInitiated);
    void abort(int code, const std::string& error, bool userInitiated);

    SparkleDelegate& delegate_;
    std::int64_t runningBuild_;
    net::HttpConfiguration configuration_;
    std::shared_ptr<State> state_;
};

class SparkleBridge {
public:
    // `updater` made of the delegate; the bridge owns both.
    SparkleBridge(std::unique_ptr<SparkleDelegate> delegate,
                  std::function<std::unique_ptr<Updater>(SparkleDelegate&)> makeUpdater,
                  std::function<void(std::function<void()>)> mainQueue);

    SparkleDelegate& delegate() { return *delegate_; }
    Updater& updater();
    void start();
    void forceUpdateCheck();
    bool isWaitingForForcedCheck() const { return schedulingForcedUpdate_; }

private:
    void onCanCheck(bool canCheck);

    std::unique_ptr<SparkleDelegate> delegate_;
    std::function<std::unique_ptr<Updater>(SparkleDelegate&)> makeUpdater_;
    std::function<void(std::function<void()>)> mainQueue_;
    std::unique_ptr<Updater> updater_;
    // A forced check waits (the observation's token stands).
    bool schedulingForcedUpdate_ = false;
    // The observation answers (it is invalidated once the updater can check).
    bool armed_ = false;
    bool observing_ = false;
};

// The automatic update check: while the updater's automatic-check setting
// ("checkForUpdates", the General settings' switch) is on, a background check
// runs when the scheduler starts and then once every interval. Turning the
// setting off calls off the waiting check; turning it on again checks once
// the interval since the last check has passed (at once when it has, or when
// none ran yet). A check that falls while another one runs is skipped; the
// next one stays due. Main queue only.
class UpdateScheduler {
public:
    using Interval = TimedQueue::Interval;
    static constexpr std::chrono::hours defaultInterval{24};

    UpdateScheduler(Updater& updater, SparkleDelegate& delegate, std::shared_ptr<TimedQueue> queue,
                    Interval interval = defaultInterval);
    ~UpdateScheduler();
    UpdateScheduler(const UpdateScheduler&) = delete;
    UpdateScheduler& operator=(const UpdateScheduler&) = delete;

    // Follows the setting from now on; schedules the first check when it is on.
    void start();
    // Whether a check waits for its time.
    bool isScheduled() const { return pending_ != nullptr; }

private:
    void followSetting();
    void schedule(Interval delay);
    void cancel();
    void fire();

    Updater& updater_;
    SparkleDelegate& delegate_;
    std::shared_ptr<TimedQueue> queue_;
    Interval interval_;
    std::shared_ptr<DispatchWorkItem> pending_;
    std::optional<TimedQueue::Clock::time_point> lastCheck_;
    SimpleNotifier<Void>::SubscriptionPtr subscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
