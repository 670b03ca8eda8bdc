#include "platform/support/CrashReporter.h"

namespace glyphora {

CrashReporter::CrashReporter(BreadcrumbTrail& trail) : trail_(trail) {}

CrashReporter& CrashReporter::shared()
{
    // Never destroyed: errors may be captured until the process ends.
    static auto* reporter = new CrashReporter;
    return *reporter;
}

void CrashReporter::setSink(std::shared_ptr<EventSink> sink)
{
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

std::shared_ptr<EventSink> CrashReporter::sink() const
{
    std::lock_guard lock(mutex_);
    return sink_;
}

void CrashReporter::captureMessage(const std::string& message, ReportLevel level, const nlohmann::json& extras)
{
    CrashEvent event;
    event.kind = CrashEvent::Kind::message;
    event.level = level;
    event.message = message;
    event.extras = extras.is_object() ? extras : nlohmann::json::object();
    capture(std::move(event));
}

void CrashReporter::captureError(const std::string& description, const nlohmann::json& extras)
{
    CrashEvent event;
    event.kind = CrashEvent::Kind::error;
    event.level = ReportLevel::error;
    event.message = description;
    event.extras = extras.is_object() ? extras : nlohmann::json::object();
    capture(std::move(event));
}

void CrashReporter::capture(CrashEvent event)
{
    auto target = sink();
    if (!target)
        return;
    event.breadcrumbs = trail_.snapshot();
    event.timestamp = std::chrono::system_clock::now();
    target->send(event);
}

} // namespace glyphora
