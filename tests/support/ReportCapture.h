#pragma once
// What the program's logger hands to the issue tracker while a ReportCapture
// lives, besides the log lines of a LogCapture: the errors recorded as errors
// by the crash reporter (those marked reportable) and the events sent to the
// reporter (every other error). The logger is made anew when it is created,
// so a LogCapture made after it would drop the reporter: use this one alone.

#include "LogFileCapture.h"

#include "base/support/CrashReporter.h"
#include "base/support/Reporting.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora::testing {

class ReportCapture : public LogCapture {
public:
    struct Report {
        std::string message;
        nlohmann::json extras;
    };

    ReportCapture()
    {
        CrashReporter::shared().setSink(kept_);
        Support::logger().setReporter(kept_);
    }
    ~ReportCapture()
    {
        Support::logger().setReporter(nullptr);
        CrashReporter::shared().setSink(nullptr);
    }

    // The errors recorded as errors, in order.
    std::vector<Report> recordedErrors() const { return kept_->take(kept_->errors); }
    // The events sent to the reporter, in order.
    std::vector<Report> events() const { return kept_->take(kept_->events); }

    static std::vector<std::string> messages(const std::vector<Report>& reports)
    {
        std::vector<std::string> found;
        for (const auto& report : reports)
            found.push_back(report.message);
        return found;
    }

private:
    // Both ends, called from whichever thread logs.
    struct Kept final : EventSink, Reporting {
        void send(const CrashEvent& event) override
        {
            std::lock_guard lock(mutex);
            if (event.kind == CrashEvent::Kind::error)
                errors.push_back({event.message, event.extras});
        }
        void report(const std::string& message, const nlohmann::json& extra, ReportLevel) override
        {
            std::lock_guard lock(mutex);
            events.push_back({message, extra});
        }
        std::vector<Report> take(const std::vector<Report>& list)
        {
            std::lock_guard lock(mutex);
            return list;
        }
        std::mutex mutex;
        std::vector<Report> errors;
        std::vector<Report> events;
    };

    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
};

} // namespace glyphora::testing
