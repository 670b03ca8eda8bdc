#include "foundation/Preferences.h"
#include "base/dispatch/MainQueue.h"
#include "support/Updates.h"

#include "LogFileCapture.h"
#include "LoopbackHttpServer.h"
#include "ManualTimedQueue.h"

#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::LoopbackHttpServer;

namespace {

std::string appcast(const std::string& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:u=\"http://example.org/updates\"><channel>"
           "<title>Glyphora</title>" + items + "</channel></rss>";
}

std::string item(int build, const std::string& link = "https://example.org/release")
{
    return "<item><title>v</title><link>" + link + "</link><u:version>" + std::to_string(build) +
           "</u:version><u:shortVersionString>2." + std::to_string(build) + "</u:shortVersionString>"
           "<enclosure url=\"https://example.org/pkg\" length=\"1\"/></item>";
}

struct UpdateWorld {
    std::vector<AppcastItem> shown;
    std::vector<bool> badge;
    int terminations = 0;
    std::vector<std::string> windows;
    std::vector<std::function<void()>> queue;

    SparkleDelegate::Hooks hooks()
    {
        SparkleDelegate::Hooks hooks;
        hooks.showUpdate = [this](const AppcastItem& item, std::function<void()> finished) {
            shown.push_back(item);
            finished();
        };
        hooks.windowTitles = [this] { return windows; };
        hooks.terminate = [this] { ++terminations; };
        hooks.mainQueue = [this](std::function<void()> work) { queue.push_back(std::move(work)); };
        hooks.setUpdatePending = [this](bool on) { badge.push_back(on); };
        return hooks;
    }
    void drain()
    {
        while (!queue.empty()) {
            auto work = std::move(queue);
            queue.clear();
            for (auto& each : work)
                each();
        }
    }
};

net::HttpConfiguration loopback()
{
    auto configuration = AppcastUpdater::defaultConfiguration();
    configuration.allowLoopbackHttp = true;
    return configuration;
}

// Checks once and waits until the outcome reached the delegate.
void checkAndWait(AppcastUpdater& updater)
{
    updater.checkForUpdates();
    drainMainQueue([&] { return updater.canCheckForUpdates(); }, std::chrono::seconds(20));
}

} // namespace

TEST(Appcast, FindsTheNewestItemAndRefusesWhatIsNotAnAppcast)
{
    const auto newest = Appcast::newestItem(appcast(item(5000) + item(6001) + item(5999)));
    ASSERT_TRUE(newest);
    EXPECT_EQ(*newest, (AppcastItem{6001, "2.6001", "https://example.org/release"}));
    EXPECT_FALSE(Appcast::newestItem(appcast("")).has_value()) << "no items";
    const auto attributes = Appcast::newestItem(appcast(
        "<item><enclosure u:version=\"7\" u:shortVersionString=\"7.0\"/><link>file:///etc</link></item>"));
    ASSERT_TRUE(attributes);
    EXPECT_EQ(*attributes, (AppcastItem{7, "7.0", ""}));
    for (const std::string& bad :
         {std::string("<rss><channel>"), std::string("<html/>"),
          "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + appcast(item(1)),
          std::string(Appcast::maxBytes + 1, ' ')})
        EXPECT_THROW(Appcast::newestItem(bad), Error<Appcast::AppcastError>) << bad.substr(0, 30);
}

TEST(AppcastUpdater, OffersANewerBuildWithTheBadgeAndNothingForNone)
{
    glyphora::testing::LogCapture log;
    LoopbackHttpServer server;
    Preferences::shared().set(server.baseURL() + "/", Preferences::updateServerURL());
    struct Case {
        std::string feed;
        int status;
        bool offered;
        const char* logged;
    };
    const std::vector<Case> cases{
        {appcast(item(1001) + item(6000)), 200, true, "Update found, 2.6000"},
        {appcast(item(5000)), 200, false, "No update available"},
        {appcast(""), 200, false, "No update available"},
        {appcast(item(6000)), 404, false, "Update error"},
        {"<rss>", 200, false, "Update error"},
    };
    for (const auto& each : cases) {
        server.route("/appcast.xml", LoopbackHttpServer::Answer(each.status, each.feed));
        UpdateWorld world;
        SparkleDelegate delegate(world.hooks());
        AppcastUpdater updater(delegate, 5000, loopback());
        updater.start();
        const auto before = log.count(each.logged);
        checkAndWait(updater);
        EXPECT_EQ(world.shown.size(), each.offered ? 1u : 0u) << each.logged;
        EXPECT_EQ(world.badge, (each.offered ? std::vector<bool>{true, false} : std::vector<bool>{})) << each.logged;
        EXPECT_EQ(log.count(each.logged), before + 1) << each.logged;
        if (each.offered) {
            EXPECT_EQ(world.shown[0].releasePage, "https://example.org/release");
        }
        world.drain();
        EXPECT_EQ(world.terminations, 0);
    }
    EXPECT_EQ(server.targets().front(), "/appcast.xml");
    Preferences::shared().set(std::string(), Preferences::updateServerURL());
}

TEST(SparkleDelegate, AForcedCheckEndsTheProgramWhateverItsOutcome)
{
    glyphora::testing::LogCapture log;
    for (const int code : {SparkleDelegate::noUpdateError, 2}) {
        for (const bool windows : {false, true}) {
            UpdateWorld world;
            if (windows)
                world.windows = {"Glyphora", "Feedback"};
            SparkleDelegate delegate(world.hooks());
            delegate.didAbort(code, "error");
            world.drain();
            EXPECT_EQ(world.terminations, 0) << "not forced";
            delegate.forcedUpdateCheck = true;
            const auto warnings = log.count("Terminating with unexpected windows");
            const auto named = log.count("Terminating with unexpected windows, [Glyphora, Feedback]");
            delegate.didAbort(code, "error");
            // The quit waits for the main queue.
            EXPECT_EQ(world.terminations, 0);
            world.drain();
            EXPECT_EQ(world.terminations, 1);
            EXPECT_EQ(log.count("Terminating with unexpected windows, [Glyphora, Feedback]"), named + (windows ? 1 : 0));
            EXPECT_EQ(log.count("Terminating with unexpected windows"), warnings + (windows ? 1 : 0));
        }
    }
    // An update found: the program cannot install it, so once the offer of
    // its release page is closed a forced check ends the program too; an
    // ordinary check leaves it running.
    for (const bool forced : {false, true}) {
        UpdateWorld world;
        SparkleDelegate delegate(world.hooks());
        delegate.forcedUpdateCheck = forced;
        delegate.didFindValidUpdate({6000, "2.6000", "https://example.org/release"});
        ASSERT_EQ(world.shown.size(), 1u);
        world.drain();
        EXPECT_EQ(world.terminations, forced ? 1 : 0) << forced;
    }
}

namespace {

// An updater whose ability to check the test sets.
class FakeUpdater final : public Updater {
public:
    void start() override { ++starts; }
    bool canCheckForUpdates() const override { return can; }
    void observeCanCheck(std::function<void(bool)> observer) override { observers.push_back(std::move(observer)); }
    void checkForUpdates() override { ++checks; }
    void checkInBackground() override
    {
        ++checks;
        ++backgroundChecks;
    }
    // The setting itself, as the real updater reads it.
    bool automaticallyChecksForUpdates() const override
    {
        return Preferences::shared().boolValue(Preferences::checkForUpdates());
    }
    void setAutomaticallyChecksForUpdates(bool on) override { Preferences::shared().set(on, Preferences::checkForUpdates()); }
    void setCan(bool value)
    {
        can = value;
        for (auto& observer : observers)
            observer(value);
    }

    bool can = false;
    int starts = 0;
    int checks = 0;
    int backgroundChecks = 0;
    std::vector<std::function<void(bool)>> observers;
};

} // namespace

TEST(SparkleBridge, AForcedCheckRunsOnceOnTheMainQueueWhenTheUpdaterCanCheck)
{
    UpdateWorld world;
    FakeUpdater* fake = nullptr;
    SparkleBridge bridge(std::make_unique<SparkleDelegate>(world.hooks()),
                         [&](SparkleDelegate&) {
                             auto made = std::make_unique<FakeUpdater>();
                             fake = made.get();
                             return made;
                         },
                         [&](std::function<void()> work) { world.queue.push_back(std::move(work)); });
    // Able at once: the check waits for the next turn of the main queue.
    bridge.updater();
    fake->can = true;
    bridge.forceUpdateCheck();
    EXPECT_TRUE(bridge.delegate().forcedUpdateCheck);
    EXPECT_EQ(fake->checks, 0);
    world.drain();
    EXPECT_EQ(fake->checks, 1);
    EXPECT_FALSE(bridge.isWaitingForForcedCheck());

    // Not able: it waits, a second request arms nothing new, and the check
    // runs once when the state turns.
    fake->can = false;
    bridge.forceUpdateCheck();
    bridge.forceUpdateCheck();
    world.drain();
    EXPECT_EQ(fake->checks, 1);
    EXPECT_TRUE(bridge.isWaitingForForcedCheck());
    fake->setCan(true);
    fake->setCan(true);
    world.drain();
    EXPECT_EQ(fake->checks, 2);
    EXPECT_EQ(fake->starts, 3);

    // The state turned back before the main queue ran: it waits again.
    fake->can = false;
    bridge.forceUpdateCheck();
    fake->setCan(true);
    fake->can = false;
    world.drain();
    EXPECT_EQ(fake->checks, 2);
    EXPECT_TRUE(bridge.isWaitingForForcedCheck());
    fake->setCan(true);
    world.drain();
    EXPECT_EQ(fake->checks, 3);
}

TEST(AppcastUpdater, WithoutAServerItCannotStartOrCheck)
{
    glyphora::testing::LogCapture log;
    Preferences::shared().set(std::string(), Preferences::updateServerURL());
    UpdateWorld world;
    SparkleDelegate delegate(world.hooks());
    AppcastUpdater updater(delegate, 1, loopback());
    EXPECT_ANY_THROW(updater.start());
    EXPECT_FALSE(updater.canCheckForUpdates());
    updater.checkForUpdates();
    EXPECT_EQ(log.count("Update error"), 1u);
    EXPECT_TRUE(world.shown.empty());
    // The automatic check is the General settings' "checkForUpdates".
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::checkForUpdates()));
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
}

namespace {

// A scheduler on a clock that only the test moves, over a fake updater.
struct ScheduleWorld {
    UpdateWorld world;
    SparkleDelegate delegate{world.hooks()};
    FakeUpdater updater;
    std::shared_ptr<glyphora::testing::ManualTimedQueue> queue = std::make_shared<glyphora::testing::ManualTimedQueue>();

    explicit ScheduleWorld(bool automatic)
    {
        updater.can = true;
        updater.setAutomaticallyChecksForUpdates(automatic);
    }
    ~ScheduleWorld() { Preferences::shared().set(true, Preferences::checkForUpdates()); }
    // Writes the setting as the General settings do, and lets the scheduler hear it.
    void setAutomatic(bool on)
    {
        Preferences::shared().set(on, Preferences::checkForUpdates());
        queue->runDue();
    }
};

using std::chrono::hours;
using std::chrono::minutes;

} // namespace

TEST(UpdateScheduler, ChecksAtStartAndThenEveryIntervalWhileTheSettingIsOn)
{
    glyphora::testing::LogCapture log;
    ScheduleWorld w(true);
    UpdateScheduler scheduler(w.updater, w.delegate, w.queue, hours(1));
    scheduler.start();
    EXPECT_EQ(w.updater.backgroundChecks, 0) << "the first check waits for the queue";
    w.queue->runDue();
    EXPECT_EQ(w.updater.backgroundChecks, 1);
    EXPECT_EQ(log.count("Schedule update check, 0"), 1u);
    EXPECT_EQ(log.count("Schedule update check, 3600"), 1u);
    w.queue->advance(minutes(59));
    EXPECT_EQ(w.updater.backgroundChecks, 1);
    w.queue->advance(minutes(1));
    EXPECT_EQ(w.updater.backgroundChecks, 2);
    w.queue->advance(hours(1));
    EXPECT_EQ(w.updater.backgroundChecks, 3);
    // Only background checks: nothing is shown for a check the user did not ask for.
    EXPECT_EQ(w.updater.checks, 3);

    // A check that falls while another runs is skipped; the next stays due.
    w.updater.can = false;
    w.queue->advance(hours(1));
    EXPECT_EQ(w.updater.backgroundChecks, 3);
    EXPECT_TRUE(scheduler.isScheduled());
    w.updater.can = true;
    w.queue->advance(hours(1));
    EXPECT_EQ(w.updater.backgroundChecks, 4);
}

TEST(UpdateScheduler, TheSettingStopsAndRestartsTheTimer)
{
    struct Case {
        const char* name;
        // How long the setting stays off after the last check.
        minutes off;
        // How long after turning it on the next check runs.
        minutes next;
    };
    for (const Case& each : std::vector<Case>{{"off briefly", minutes(20), minutes(40)},
                                              {"off for a day", hours(24), minutes(0)}}) {
        ScheduleWorld w(true);
        UpdateScheduler scheduler(w.updater, w.delegate, w.queue, hours(1));
        scheduler.start();
        w.queue->runDue();
        ASSERT_EQ(w.updater.backgroundChecks, 1) << each.name;

        w.setAutomatic(false);
        EXPECT_FALSE(scheduler.isScheduled()) << each.name;
        w.queue->advance(each.off);
        EXPECT_EQ(w.updater.backgroundChecks, 1) << each.name;
        // Writing the same value again changes nothing.
        w.setAutomatic(false);
        EXPECT_FALSE(scheduler.isScheduled()) << each.name;

        w.setAutomatic(true);
        EXPECT_TRUE(scheduler.isScheduled()) << each.name;
        if (each.next > minutes(0)) {
            w.queue->advance(each.next - minutes(1));
            EXPECT_EQ(w.updater.backgroundChecks, 1) << each.name;
        }
        w.queue->advance(minutes(1));
        EXPECT_EQ(w.updater.backgroundChecks, 2) << each.name;
        // Turned on twice: still one check an interval.
        w.setAutomatic(true);
        w.queue->advance(hours(1));
        EXPECT_EQ(w.updater.backgroundChecks, 3) << each.name;
    }
}

TEST(UpdateScheduler, OffAtStartChecksOnlyOnceTurnedOnAndNothingAfterItIsGone)
{
    ScheduleWorld w(false);
    {
        UpdateScheduler scheduler(w.updater, w.delegate, w.queue, hours(1));
        scheduler.start();
        w.queue->advance(hours(48));
        EXPECT_EQ(w.updater.backgroundChecks, 0);
        EXPECT_FALSE(scheduler.isScheduled());
        w.setAutomatic(true);
        EXPECT_EQ(w.updater.backgroundChecks, 1);
        EXPECT_TRUE(scheduler.isScheduled());
    }
    // The scheduler is gone: its waiting check and the setting's changes do nothing.
    w.queue->advance(hours(3));
    w.setAutomatic(false);
    w.setAutomatic(true);
    EXPECT_EQ(w.updater.backgroundChecks, 1);
}
