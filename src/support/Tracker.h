#pragma once
// The one client of the crash reporter. Created by the process entry before
// the main loop: counts the launch, starts the reporter with the settings and
// the user's identifier, tags every event with the program's phase, forwards
// the logger's reports, and, for a fatal event (a crash of an earlier run,
// read back at start), counts it, posts the crash analytics event and asks
// for an issue report with the event's identifier as its reference.

#include "base/notify/NotificationCenter.h"
#include "base/support/CrashReporter.h"
#include "base/support/Reporting.h"
#include "support/ResourceSender.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Preferences;

class Tracker final : public Reporting {
public:
    enum class LifeCycle { launch, running, termination };
    static const char* rawValue(LifeCycle phase);
    static std::optional<LifeCycle> lifeCycle(std::string_view rawValue);
    // The phase an event was tagged with; none without a recognised tag.
    static std::optional<LifeCycle> lifeCycle(const CrashEvent& event);

    enum class AnalyticsKind { crash };
    static constexpr const char* releasePrefix = "com.tallowmere.glyphora-";
    static constexpr const char* eventsEndpoint = "events";

    struct Environment {
        CrashReporter* reporter = nullptr;
        Preferences* preferences = nullptr;
        NotificationCenter* center = nullptr;
        std::shared_ptr<RequestSending> sender;
        std::function<FeedbackService()> service;
        // Runs work later on the main thread.
        std::function<void(std::function<void()>)> mainQueue;
        // Where fatal-signal records are kept; none records none.
        std::optional<std::filesystem::path> crashFolder;
        // The short version for the release name.
        std::string version;
        // The crash reports' endpoint (the host's project address); empty: none.
        std::string endpoint;
    };
    // The program's: the shared reporter, preferences and notification
    // centre, the main queue, caches()/reports and the configured endpoint.
    static Environment programEnvironment();

    // Counts the launch, starts the reporter, tags "launch" and observes the
    // coordinator's ready and termination notifications.
    explicit Tracker(Environment environment);
    // The program's tracker, created on first use over programEnvironment().
    static std::shared_ptr<Tracker> shared();

    void start();
    void report(const std::string& message, const nlohmann::json& extra, ReportLevel level) override;
    // Records the error on this tracker's reporter, the extras on the scope of
    // its one event.
    void captureError(const std::string& description, const nlohmann::json& extras) override;
    void setLifeCycle(LifeCycle phase);
    // Never drops or changes an event.
    std::optional<CrashEvent> beforeSend(CrashEvent event);
    // Builds and posts the analytics event; failures are logged, never retried.
    void sendAnalytics(AnalyticsKind kind, std::int64_t count);
    nlohmann::json analyticsEvent(AnalyticsKind kind, std::int64_t count);

    // Opens the issue-report form for an event identifier, on the main
    // thread. References asked for before a handler is set wait for it.
    void setIssueReportHandler(std::function<void(const std::string& reference)> handler);

    // The crash reporter's endpoint for the host and key; empty unless both are set.
    static std::string endpoint(const std::string& host, const std::string& key);

private:
    void askForIssueReport(const std::string& reference);

    Environment environment_;
    std::vector<NotificationCenter::Token> observers_;
    std::mutex mutex_;
    std::function<void(const std::string&)> issueReportHandler_;
    std::vector<std::string> waitingReferences_;
};

} // namespace glyphora
