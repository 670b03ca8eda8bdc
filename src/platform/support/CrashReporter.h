#pragma once
// The crash reporter's capture side: an event (a message or a recorded error,
// with extras and the breadcrumbs so far) goes to the installed sink. Without
// a sink the reporter is not started and events are dropped. Sending events
// anywhere is the sink's business; tests install a sink that keeps them.

#include "platform/support/Breadcrumb.h"
#include "platform/support/BreadcrumbTrail.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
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
};

class EventSink {
public:
    virtual ~EventSink() = default;
    // Called on the capturing thread, without the reporter's lock held.
    virtual void send(const CrashEvent& event) = 0;
};

class CrashReporter {
public:
    explicit CrashReporter(BreadcrumbTrail& trail = BreadcrumbTrail::global());
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // The program-wide reporter, over the global breadcrumb trail.
    static CrashReporter& shared();

    void setSink(std::shared_ptr<EventSink> sink);
    std::shared_ptr<EventSink> sink() const;

    void captureMessage(const std::string& message, ReportLevel level, const nlohmann::json& extras);
    // Records an error whose description is `description`, at the error level.
    void captureError(const std::string& description, const nlohmann::json& extras);

    BreadcrumbTrail& trail() { return trail_; }

private:
    void capture(CrashEvent event);

    BreadcrumbTrail& trail_;
    mutable std::mutex mutex_;
    std::shared_ptr<EventSink> sink_;
};

} // namespace glyphora
