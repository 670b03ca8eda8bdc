#include "support/Tracker.h"

#include "support/SystemInfo.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/paths/Paths.h"
#include "support/FeedbackMessage.h"
#include "support/ReportSpool.h"
#include "window/VersionChecker.h"

namespace glyphora {

namespace {
constexpr const char* lifeCycleTag = "lifecycle";
// The coordinator's notifications (AppCoordinator) of the program being ready and quitting.
constexpr const char* appReadyNotification = "appReadyNotification";
constexpr const char* appTerminationCleanupNotification = "appTerminationCleanupNotification";
}

const char* Tracker::rawValue(LifeCycle phase)
{
    switch (phase) {
    case LifeCycle::launch: return "launch";
    case LifeCycle::running: return "running";
    case LifeCycle::termination: return "termination";
    }
    return "launch";
}

std::optional<Tracker::LifeCycle> Tracker::lifeCycle(std::string_view rawValue)
{
    for (auto phase : {LifeCycle::launch, LifeCycle::running, LifeCycle::termination})
        if (rawValue == Tracker::rawValue(phase))
            return phase;
    return std::nullopt;
}

std::optional<Tracker::LifeCycle> Tracker::lifeCycle(const CrashEvent& event)
{
    const auto found = event.tags.find(lifeCycleTag);
    if (found == event.tags.end())
        return std::nullopt;
    return lifeCycle(found->second);
}

std::string Tracker::endpoint(const std::string& host, const std::string& key)
{
    if (host.empty() || key.empty())
        return {};
    return "https://" + host + "/4";
}

Tracker::Environment Tracker::programEnvironment()
{
    auto& prefs = Preferences::shared();
    Environment environment;
    environment.reporter = &CrashReporter::shared();
    environment.preferences = &prefs;
    environment.center = &NotificationCenter::defaultCenter();
    environment.sender = std::make_shared<RequestSender>();
    environment.service = &FeedbackService::configured;
    environment.mainQueue = [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); };
    environment.crashFolder = paths::caches() / "reports";
    environment.version = SystemInfo::version();
    const std::string key = prefs.string(Preferences::crashReportKey());
    environment.endpoint = endpoint(prefs.string(Preferences::crashReportHost()), key);
    // Events are kept in the cache folder and posted only to a configured endpoint.
    auto spool = std::make_shared<ReportSpool>(*environment.crashFolder / "events", environment.endpoint, key,
                                               environment.sender);
    // What earlier runs could not deliver goes first.
    spool->resend();
    environment.reporter->setSink(spool);
    return environment;
}

std::shared_ptr<Tracker> Tracker::shared()
{
    static std::shared_ptr<Tracker> tracker = std::make_shared<Tracker>(programEnvironment());
    return tracker;
}

Tracker::Tracker(Environment environment) : environment_(std::move(environment))
{
    auto& prefs = *environment_.preferences;
    prefs.set(prefs.integer(Preferences::launchCount()) + 1, Preferences::launchCount());
    start();
    setLifeCycle(LifeCycle::launch);
    observers_.push_back(environment_.center->addObserver(
        appReadyNotification, nullptr, [this](const Notification&) { setLifeCycle(LifeCycle::running); }));
    observers_.push_back(environment_.center->addObserver(
        appTerminationCleanupNotification, nullptr,
        [this](const Notification&) { setLifeCycle(LifeCycle::termination); }));
}

void Tracker::start()
{
    auto& prefs = *environment_.preferences;
    CrashReporter::Options options;
    options.endpoint = environment_.endpoint;
    options.release = std::string(releasePrefix) + (environment_.version.empty() ? "0.0.0" : environment_.version);
    options.environment = std::string(SystemInfo::rawValue(SystemInfo::Release::standalone));
    options.enabled = prefs.boolValue(Preferences::trackIssues());
    options.beforeSend = [this](CrashEvent event) { return beforeSend(std::move(event)); };
    options.crashFolder = environment_.crashFolder;
    // The user first, so that this run's crash record names them.
    environment_.reporter->setUser(ensureUserId());
    environment_.reporter->start(std::move(options));
}

void Tracker::report(const std::string& message, const nlohmann::json& extra, ReportLevel level)
{
    environment_.reporter->captureMessage(message, level, extra);
}

void Tracker::captureError(const std::string& description, const nlohmann::json& extras)
{
    environment_.reporter->captureError(description, [&extras](CrashScope& scope) { scope.setExtras(extras); });
}

void Tracker::setLifeCycle(LifeCycle phase)
{
    environment_.reporter->setTag(lifeCycleTag, rawValue(phase));
}

std::optional<CrashEvent> Tracker::beforeSend(CrashEvent event)
{
    auto& logger = Support::logger();
    if (event.level != ReportLevel::fatal) {
        logger.debug({"Will send non-fatal issue", event.id});
        return event;
    }
    const auto phase = lifeCycle(event);
    logger.warning({"Will send fatal", event.id, phase ? LogItem(rawValue(*phase)) : LogItem(nullptr)});
    auto& prefs = *environment_.preferences;
    prefs.set(prefs.integer(Preferences::errorCount()) + 1, Preferences::errorCount());
    prefs.set(std::optional<Preferences::Date>(std::chrono::system_clock::now()), Preferences::errorLast());
    sendAnalytics(AnalyticsKind::crash, 0);
    if (phase != LifeCycle::termination) {
        const std::string reference = event.id;
        environment_.mainQueue([this, reference] { askForIssueReport(reference); });
    }
    return event;
}

nlohmann::json Tracker::analyticsEvent(AnalyticsKind, std::int64_t count)
{
    nlohmann::json body = {{"type", "crash"},
                           {"count", count},
                           {"userid", ensureUserId()},
                           {"version", VersionChecker::shared().newVersion()},
                           {"release", SystemInfo::Release::standalone},
                           {"os", SystemInfo::osVersion()}};
    if (const auto model = SystemInfo::model())
        body["model"] = *model;
    body["locale"] = SystemInfo::language();
    return body;
}

void Tracker::sendAnalytics(AnalyticsKind kind, std::int64_t count)
{
    const ResourceSender sender(environment_.sender, eventsEndpoint, environment_.service());
    sender.send(analyticsEvent(kind, count), [](net::Outcome<net::DataResult> outcome) {
        if (std::holds_alternative<std::exception_ptr>(outcome))
            Support::logger().debug({"Could not send event", describeFailure(std::get<std::exception_ptr>(outcome)),
                                     "crash"});
    });
}

void Tracker::setIssueReportHandler(std::function<void(const std::string& reference)> handler)
{
    std::vector<std::string> waiting;
    {
        std::lock_guard lock(mutex_);
        issueReportHandler_ = std::move(handler);
        if (issueReportHandler_)
            waiting.swap(waitingReferences_);
    }
    for (const auto& reference : waiting)
        askForIssueReport(reference);
}

void Tracker::askForIssueReport(const std::string& reference)
{
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(mutex_);
        if (!issueReportHandler_) {
            waitingReferences_.push_back(reference);
            return;
        }
        handler = issueReportHandler_;
    }
    handler(reference);
}

} // namespace glyphora
