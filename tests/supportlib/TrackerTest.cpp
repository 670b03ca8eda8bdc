#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "base/notify/NotificationCenter.h"
#include "base/support/CrashReporter.h"
#include "support/FeedbackMessage.h"
#include "support/ReportSpool.h"
#include "support/Tracker.h"
#include "window/VersionChecker.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

extern char** environ;

using namespace glyphora;

namespace {

// Keeps the requests and answers each with the next status.
class FakeSender final : public RequestSending {
public:
    explicit FakeSender(int status = 201) : status_(status) {}
    void perform(net::HttpRequest request, std::function<void(net::Outcome<net::DataResult>)> completion) override
    {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        completion(net::DataResult{{status_}, "{}"});
    }
    std::vector<net::HttpRequest> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    int status_;
    mutable std::mutex mutex_;
    std::vector<net::HttpRequest> requests_;
};

class KeepingSink final : public EventSink {
public:
    void send(const CrashEvent& event) override
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    std::vector<CrashEvent> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<CrashEvent> events_;
};

struct TrackerWorld {
    BreadcrumbTrail trail{50};
    CrashReporter reporter{trail};
    NotificationCenter center;
    std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
    std::shared_ptr<KeepingSink> sink = std::make_shared<KeepingSink>();
    std::vector<std::function<void()>> mainQueue;
    std::filesystem::path folder = glyphora::testing::makeTempDir("reports");

    TrackerWorld() { reporter.setSink(sink); }

    Tracker::Environment environment()
    {
        Tracker::Environment environment;
        environment.reporter = &reporter;
        environment.preferences = &Preferences::shared();
        environment.center = &center;
        environment.sender = sender;
        environment.service = [] { return FeedbackService{"https://feedback.example.org/", "token"}; };
        environment.mainQueue = [this](std::function<void()> work) { mainQueue.push_back(std::move(work)); };
        environment.crashFolder = folder;
        environment.version = "2.5";
        return environment;
    }
    void drain()
    {
        auto work = std::move(mainQueue);
        mainQueue.clear();
        for (auto& each : work)
            each();
    }
};

std::int64_t count(const Preferences::Key<std::int64_t>& key) { return Preferences::shared().integer(key); }

} // namespace

TEST(Tracker, CountsTheLaunchMakesOneUserIdAndTagsTheLifeCycle)
{
    auto& prefs = Preferences::shared();
    prefs.set(std::optional<std::string>(), Preferences::userId());
    const auto launches = count(Preferences::launchCount());
    TrackerWorld world;
    Tracker tracker(world.environment());
    EXPECT_EQ(count(Preferences::launchCount()), launches + 1);
    const auto userId = prefs.optionalString(Preferences::userId());
    ASSERT_TRUE(userId);
    EXPECT_EQ(ensureUserId(), *userId);

    std::vector<std::string> phases;
    for (const char* notification : {"", "appReadyNotification", "appTerminationCleanupNotification"}) {
        if (*notification)
            world.center.post(notification);
        tracker.report("now", nlohmann::json::object(), ReportLevel::info);
        phases.push_back(world.sink->events().back().tags.at("lifecycle"));
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"launch", "running", "termination"}));
    const auto event = world.sink->events().back();
    EXPECT_EQ(event.userId, *userId);
    EXPECT_EQ(event.release, "com.tallowmere.glyphora-2.5");
    EXPECT_EQ(event.environment, "standalone");
    EXPECT_EQ(event.id.size(), 32u);
    // A second tracker keeps the identifier.
    Tracker again(world.environment());
    EXPECT_EQ(prefs.optionalString(Preferences::userId()), userId);
}

TEST(Tracker, AFatalEventCountsPostsTheCrashEventAndAsksForAnIssueReport)
{
    struct Case {
        std::optional<std::string> phase;
        bool asks;
    };
    for (const Case& each : std::vector<Case>{{"running", true}, {"launch", true}, {"termination", false},
                                              {std::nullopt, true}, {"elsewhere", true}}) {
        TrackerWorld world;
        Tracker tracker(world.environment());
        std::vector<std::string> references;
        tracker.setIssueReportHandler([&](const std::string& reference) { references.push_back(reference); });
        const auto errors = count(Preferences::errorCount());

        CrashEvent event;
        event.level = ReportLevel::fatal;
        event.id = CrashReporter::newEventId();
        if (each.phase)
            event.tags["lifecycle"] = *each.phase;
        const auto sent = tracker.beforeSend(event);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->id, event.id);
        EXPECT_EQ(sent->tags, event.tags);
        EXPECT_EQ(count(Preferences::errorCount()), errors + 1);
        EXPECT_TRUE(Preferences::shared().storage()->object(Preferences::errorLast().name));

        const auto requests = world.sender->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].url, "https://feedback.example.org/events");
        auto body = nlohmann::json::parse(requests[0].body);
        EXPECT_EQ(body.value("model", std::string()), SystemInfo::model().value_or(""));
        body.erase("model");
        EXPECT_EQ(body, (nlohmann::json{{"type", "crash"},
                                        {"count", 0},
                                        {"userid", ensureUserId()},
                                        {"version", VersionChecker::shared().newVersion()},
                                        {"release", "standalone"},
                                        {"os", SystemInfo::osVersion()},
                                        {"locale", SystemInfo::language()}}));

        // The form opens from the main queue, never inside the hook.
        EXPECT_TRUE(references.empty());
        world.drain();
        EXPECT_EQ(references, each.asks ? std::vector<std::string>{event.id} : std::vector<std::string>{})
            << each.phase.value_or("none");
    }
}

TEST(Tracker, ANonFatalEventChangesNothingAndPostsNothing)
{
    TrackerWorld world;
    Tracker tracker(world.environment());
    bool asked = false;
    tracker.setIssueReportHandler([&](const std::string&) { asked = true; });
    const auto errors = count(Preferences::errorCount());
    for (auto level : {ReportLevel::debug, ReportLevel::info, ReportLevel::warning, ReportLevel::error})
        tracker.report("not fatal", {{"k", 1}}, level);
    world.drain();
    EXPECT_EQ(world.sink->events().size(), 4u);
    EXPECT_EQ(count(Preferences::errorCount()), errors);
    EXPECT_TRUE(world.sender->requests().empty());
    EXPECT_FALSE(asked);
}

TEST(Tracker, ReferencesWaitForTheIssueReportHandler)
{
    TrackerWorld world;
    Tracker tracker(world.environment());
    CrashEvent event;
    event.level = ReportLevel::fatal;
    event.id = CrashReporter::newEventId();
    tracker.beforeSend(event);
    world.drain();
    std::vector<std::string> references;
    tracker.setIssueReportHandler([&](const std::string& reference) { references.push_back(reference); });
    EXPECT_EQ(references, std::vector<std::string>{event.id});
}

TEST(Tracker, TrackIssuesOffCapturesNothing)
{
    Preferences::shared().set(false, Preferences::trackIssues());
    TrackerWorld world;
    {
        Tracker tracker(world.environment());
        tracker.report("dropped", nlohmann::json::object(), ReportLevel::error);
    }
    Preferences::shared().set(true, Preferences::trackIssues());
    EXPECT_TRUE(world.sink->events().empty());
    EXPECT_TRUE(glyphora::testing::namesIn(world.folder).empty());
}

TEST(Tracker, LoggedProblemsAreSpooledWithTheirScopeExtrasAndWithoutTheHomePath)
{
    TrackerWorld world;
    const auto spool = glyphora::testing::makeTempDir("spool");
    world.reporter.setSink(std::make_shared<ReportSpool>(spool, "", "key", world.sender));
    auto tracker = std::make_shared<Tracker>(world.environment());
    world.center.post("appReadyNotification");
    LogWrapper::Options options;
    options.logDirectory = glyphora::testing::makeTempDir("log");
    options.breadcrumbs = &world.trail;
    LogWrapper logger(options);
    logger.setReporter(tracker);

    const std::string home = std::getenv("HOME");
    // A reportable error is recorded as an error, any other as a message event.
    const int line = __LINE__ + 2;
    for (const bool reportable : {true, false})
        logger.error({"Could not open", home + "/Fonts/a.otf", nullptr}, reportable);

    std::map<std::string, nlohmann::json> byKind;
    for (const auto& name : glyphora::testing::namesIn(spool)) {
        const std::string text = glyphora::testing::readFile(spool / name);
        EXPECT_EQ(text.find(home), std::string::npos) << text;
        const auto event = nlohmann::json::parse(text);
        byKind[event.at("kind").get<std::string>()] = event;
    }
    ASSERT_EQ(byKind.size(), 2u);
    for (const auto& [kind, event] : byKind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(event["level"], "error");
        EXPECT_EQ(event["message"], "Could not open");
        EXPECT_EQ(event["tags"], (nlohmann::json{{"lifecycle", "running"}}));
        EXPECT_EQ(event["user"]["id"], ensureUserId());
        const auto& extra = event["extra"];
        EXPECT_EQ(extra["info"], nlohmann::json::array({"Could not open", "~/Fonts/a.otf", "Nil"}));
        EXPECT_EQ(extra["file"], "TrackerTest.cpp");
        EXPECT_THAT(extra["function"].get<std::string>(), ::testing::HasSubstr("TestBody"));
        EXPECT_EQ(extra["line"], line);
        EXPECT_EQ(extra["context"], "");
        EXPECT_EQ(extra.size(), 5u) << extra.dump();
    }
    // Nothing went out without an endpoint.
    EXPECT_TRUE(world.sender->requests().empty());
}

TEST(CrashRecord, ReadsBackOnlyWellFormedRecords)
{
    const std::string id(32, 'a');
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases{
        {"signal=11\nid=" + id + "\nrelease=r\nenvironment=standalone\nuser=U\ntag.lifecycle=running\nbacktrace\nframe\n",
         true},
        {"signal=11\nid=" + id + "\n", true},
        {"id=" + id + "\n", false},
        {"signal=x\nid=" + id + "\n", false},
        {"signal=99\nid=" + id + "\n", false},
        {"signal=6\nid=../../etc\n", false},
        {"", false},
        {std::string(CrashReporter::maxRecordBytes + 1, 'x'), false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(CrashReporter::parseCrashRecord(each.text).has_value(), each.valid) << each.text.substr(0, 40);
    const auto event = CrashReporter::parseCrashRecord(cases[0].text);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->level, ReportLevel::fatal);
    EXPECT_EQ(event->id, id);
    EXPECT_EQ(event->userId, "U");
    EXPECT_EQ(event->tags.at("lifecycle"), "running");
    EXPECT_EQ(event->extras["signal"], 11);
    EXPECT_EQ(event->extras["backtrace"], "frame\n");
}

// Runs only inside the child process started by the test below.
TEST(CrashRecordChild, RaisesSegmentationFault)
{
    const char* folder = std::getenv("GLYPHORA_CRASH_CHILD_FOLDER");
    if (!folder)
        GTEST_SKIP() << "runs as the child of CrashRecord.ASignalLeavesARecordThatTheNextStartReportsAsFatal";
    BreadcrumbTrail trail(10);
    CrashReporter reporter(trail);
    reporter.setSink(std::make_shared<KeepingSink>());
    reporter.setUser("CHILD-USER");
    CrashReporter::Options options;
    options.release = "com.tallowmere.glyphora-1.0";
    options.crashFolder = std::filesystem::path(folder);
    reporter.start(options);
    reporter.setTag("lifecycle", "running");
    std::raise(SIGSEGV);
}

TEST(CrashRecord, ASignalLeavesARecordThatTheNextStartReportsAsFatal)
{
    TrackerWorld world;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<std::string> arguments{self, "--gtest_filter=CrashRecordChild.RaisesSegmentationFault"};
    std::vector<std::string> variables{"GLYPHORA_CRASH_CHILD_FOLDER=" + world.folder.string()};
    for (char** each = environ; *each; ++each)
        variables.emplace_back(*each);
    std::vector<char*> argv, envp;
    for (auto& each : arguments)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    for (auto& each : variables)
        envp.push_back(each.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto left = glyphora::testing::namesIn(world.folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].ends_with(".crash"));

    // The next start: the record becomes a fatal event through the hook.
    const auto errors = count(Preferences::errorCount());
    Tracker tracker(world.environment());
    std::vector<std::string> references;
    tracker.setIssueReportHandler([&](const std::string& reference) { references.push_back(reference); });
    world.drain();
    const auto events = world.sink->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, ReportLevel::fatal);
    EXPECT_EQ(events[0].tags.at("lifecycle"), "running");
    EXPECT_EQ(events[0].userId, "CHILD-USER");
    EXPECT_EQ(events[0].extras["signal"], SIGSEGV);
    EXPECT_EQ(left[0], events[0].id + ".crash");
    EXPECT_EQ(count(Preferences::errorCount()), errors + 1);
    EXPECT_EQ(references, std::vector<std::string>{events[0].id});
    EXPECT_EQ(world.sender->requests().size(), 1u);
    // Read once: the record is gone.
    EXPECT_TRUE(glyphora::testing::namesIn(world.folder).empty());
}

TEST(ReportSpool, KeepsRedactedEventsAndPostsOnlyToAConfiguredEndpoint)
{
    const std::string home = std::getenv("HOME");
    CrashEvent event;
    event.id = CrashReporter::newEventId();
    event.level = ReportLevel::error;
    event.message = "Could not open " + home + "/fonts/a.otf";
    event.extras = {{"file", home + "/x"}};

    auto sender = std::make_shared<FakeSender>(200);
    const auto quiet = glyphora::testing::makeTempDir("spool");
    ReportSpool(quiet, "", "key", sender).send(event);
    EXPECT_TRUE(sender->requests().empty());
    const std::string kept = glyphora::testing::readFile(quiet / (event.id + ".json"));
    EXPECT_EQ(kept.find(home), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(kept)["message"], "Could not open ~/fonts/a.otf");

    const auto posting = glyphora::testing::makeTempDir("spool");
    ReportSpool spool(posting, "https://reports.example.org/4", "k3y", sender);
    spool.send(event);
    ASSERT_EQ(sender->requests().size(), 1u);
    EXPECT_EQ(sender->requests()[0].url, "https://reports.example.org/4");
    EXPECT_EQ(sender->requests()[0].body.find(home), std::string::npos);
    // An accepted event leaves the spool; a refused one stays for the next start.
    EXPECT_TRUE(glyphora::testing::namesIn(posting).empty());
    auto refusing = std::make_shared<FakeSender>(500);
    ReportSpool(posting, "https://reports.example.org/4", "k3y", refusing).send(event);
    EXPECT_EQ(glyphora::testing::namesIn(posting), std::vector<std::string>{event.id + ".json"});
    ReportSpool(posting, "https://reports.example.org/4", "k3y", sender).resend();
    EXPECT_TRUE(glyphora::testing::namesIn(posting).empty());
}
