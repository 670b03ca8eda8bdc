#pragma once
// The crash reporter: an event (a message or a recorded error, with extras,
// the scope's tags and user, and the breadcrumbs so far) passes the
// before-send hook and goes to the installed sink. Without a sink, or when
// started disabled, nothing is captured. Sending events anywhere is the
// sink's business; tests install a sink that keeps them.
//
// Fatal signals (SEGV, ABRT, BUS, FPE, ILL) are recorded once start() is
// given a crash folder: a handler on an alternate stack writes a small text
// record there with async-signal-safe calls only, then lets the signal kill
// the process. The next start() reads the records back, turns each into a
// fatal event (with the tags that stood on the scope at the crash) and
// deletes it.

#include "base/support/Breadcrumb.h"
#include "base/support/BreadcrumbTrail.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct CrashEvent {
    enum class Kind { message, error };
    Kind kind = Kind::message;
    ReportLevel level = ReportLevel::info;
    // The message, or the error's description.
    std::string message;
    // A JSON object, set on the scope of this one event.
    nlohmann::json extras = nlohmann::json::object();
    std::vector<Breadcrumb> breadcrumbs;
    std::chrono::system_clock::time_point timestamp;
    // 32 lower-case hexadecimal digits.
    std::string id;
    std::map<std::string, std::string> tags;
    std::string userId;
    std::string release;
    std::string environment;
};

// The event as one JSON object (the form the spool keeps and sends).
nlohmann::json crashEventJSON(const CrashEvent& event);

// The scope of one capture: what its block sets stays on that one event.
struct CrashScope {
    nlohmann::json extras = nlohmann::json::object();

    // Adds the members of a JSON object (a later value replaces an earlier
    // one of the same key); anything but an object is ignored.
    void setExtras(const nlohmann::json& values);
};

class EventSink {
public:
    virtual ~EventSink() = default;
    // Called on the capturing thread, without the reporter's lock held.
    virtual void send(const CrashEvent& event) = 0;
};

class CrashReporter {
public:
    struct Options {
        // Where the sink posts events; empty when none is configured.
        std::string endpoint;
        std::string release;
        std::string environment;
        // Off: nothing is captured and no fatal signal is recorded.
        bool enabled = true;
        // Sees every event just before the sink; none drops the event.
        std::function<std::optional<CrashEvent>(CrashEvent)> beforeSend;
        // Where fatal-signal records are written and found again.
        std::optional<std::filesystem::path> crashFolder;
    };

    explicit CrashReporter(BreadcrumbTrail& trail = BreadcrumbTrail::global());
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // The program-wide reporter, over the global breadcrumb trail.
    static CrashReporter& shared();

    void setSink(std::shared_ptr<EventSink> sink);
    std::shared_ptr<EventSink> sink() const;

    // Takes the options; when enabled with a crash folder, installs the
    // fatal-signal handlers (once per process, for the last reporter started
    // with a folder) and sends the records that earlier runs left there.
    void start(Options options);
    bool isEnabled() const;
    std::string endpoint() const;

    // The scope: the user and tags every later event carries.
    void setUser(const std::string& userId);
    void setTag(const std::string& key, const std::string& value);
    std::map<std::string, std::string> tags() const;

    void captureMessage(const std::string& message, ReportLevel level, const nlohmann::json& extras);
    // Records an error whose description is `description`, at the error
    // level; the block configures the scope of this one event.
    void captureError(const std::string& description, const std::function<void(CrashScope&)>& configureScope);
    // The same with the extras set on the event's scope.
    void captureError(const std::string& description, const nlohmann::json& extras);

    BreadcrumbTrail& trail() { return trail_; }

    // A new event identifier: 32 random lower-case hexadecimal digits.
    static std::string newEventId();
    // A fatal-signal record read back as a fatal event; none when the text is
    // not a record (no valid signal or identifier).
    static std::optional<CrashEvent> parseCrashRecord(std::string_view text);
    // Records longer than this are not records of ours.
    static constexpr std::size_t maxRecordBytes = 256 * 1024;
    static constexpr const char* recordExtension = ".crash";

private:
    void capture(CrashEvent event, const std::function<void(CrashScope&)>& configureScope = nullptr);
    void sendPendingRecords(const std::filesystem::path& folder);
    void publishScope();

    BreadcrumbTrail& trail_;
    mutable std::mutex mutex_;
    std::shared_ptr<EventSink> sink_;
    Options options_;
    std::string userId_;
    std::map<std::string, std::string> tags_;
    bool recordsCrashes_ = false;
    // The identifier of this run's fatal event, should it crash.
    std::string recordId_;
};

} // namespace glyphora
