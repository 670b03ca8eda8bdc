#pragma once
// The application logger. Entries go to a daily log file in the log folder
// ($XDG_DATA_HOME/glyphora/log/glyphora_YYYY-MM-DD.log, kept 2 days), written
// on a background thread, or on the caller's thread in debug mode. While a
// reporter (the issue tracker) is set, info, warning and error entries become
// breadcrumbs of the crash reporter, and every error is sent as an event.
// Construction installs the Logger facade's hooks, so the shared utilities and
// the library store log through here.
//
// Calling it:
//     Support::logger().info({"Imported", count, "fonts"});
//     Support::logger().error({"Could not open", path, error.what()});
// Every operation takes the caller's source location by default, or explicit
// file, function and line.

#include "foundation/LogItem.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include "foundation/SourceLocation.h"
#include <string>
#include <string_view>

#include "foundation/Locks.h"

namespace glyphora {

class BreadcrumbTrail;
class Reporting;

class LogWrapper {
public:
    // Lowest first.
    enum class Severity { verbose, debug, info, warning, error };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        // Entries below it are dropped.
        Severity minimumSeverity = Severity::info;
        // Each entry is in the file when the logging call returns.
        bool synchronous = false;
        // The log folder; by default the "log" folder of Application Support.
        std::optional<std::filesystem::path> logDirectory;
        // Decides the day, and so the file, that entries go to.
        Clock clock;
        // Where breadcrumbs go; by default the crash reporter's global trail.
        BreadcrumbTrail* breadcrumbs = nullptr;
    };

    // Synchronous when the `debug` preference is on.
    explicit LogWrapper(Severity minimumSeverity);
    explicit LogWrapper(Options options);
    // Writes what is still queued.
    ~LogWrapper();
    LogWrapper(const LogWrapper&) = delete;
    LogWrapper& operator=(const LogWrapper&) = delete;

    // The issue tracker. Set once by the process entry before other threads log.
    void setReporter(std::shared_ptr<Reporting> reporter);
    std::shared_ptr<Reporting> reporter() const;

    void debug(const LogItems& items, SourceLocation where = SourceLocation::current());
    void debug(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);
    void info(const LogItems& items, SourceLocation where = SourceLocation::current());
    void info(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);
    void warning(const LogItems& items, SourceLocation where = SourceLocation::current());
    void warning(const LogItems& items, std::string_view file, std::int64_t line);
    // Writes the message and " {<context>}" with the caller's function, sends an
    // error-level event to the reporter and adds an error breadcrumb.
    void error(const LogItems& items, SourceLocation where = SourceLocation::current());
    void error(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line);
    // The same, but a reportable error is recorded as an error by the crash
    // reporter (report() with `asError`) instead of sent as an event.
    void error(const LogItems& items, bool isReportable, SourceLocation where = SourceLocation::current());

    // Sends the items to the issue tracker: as a recorded error when `asError`,
    // else as an event of the severity's level. Nothing without a reporter.
    void report(const LogItems& items, Severity level, bool asError,
                SourceLocation where = SourceLocation::current());
    void report(const LogItems& items, Severity level, bool asError, std::string_view file,
                std::string_view function, std::int64_t line);
    // Records an error whose description is the message on the program's
    // crash reporter itself, the extras on its scope: for a problem that must
    // be recorded while no issue tracker is set.
    static void capture(const std::string& message, const nlohmann::json& extras);

    // The items' descriptions joined with ", ", absent ones as "Nil".
    std::string format(const LogItems& items) const;
    std::string format(const LogItem& item) const { return item.description(); }
    // The context entries joined with " > " (empty: nothing pushes context yet).
    std::string contextDescription() const;

    // Whether entries of this severity are written at all.
    bool hasChannel(Severity severity) const;
    Severity minimumSeverity() const;
    // Today's log file; nothing when the log has no file.
    std::optional<std::filesystem::path> currentLogFile() const;
    // Returns when every entry logged so far is in the file.
    void flush();

    class ErrorThrottle;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

// Reports a recurring error at most once per interval per key; each call is
// still written to the log.
class LogWrapper::ErrorThrottle {
public:
    ErrorThrottle(double throttleInterval, LogWrapper& logger, Clock clock = {});

    // Writes "<key>, [<values>]" to the error channel; sends it to the issue
    // tracker when `isReportable` and the key's last report is more than the
    // interval ago; adds an error breadcrumb while a reporter is set.
    void report(const LogItem& key, const LogItems& values, bool isReportable = true);

    double throttleInterval() const { return throttleInterval_; }

private:
    const double throttleInterval_;
    LogWrapper& logger_;
    Clock clock_;
    std::map<std::string, std::chrono::system_clock::time_point> dict_;
    MutexLock lock_;
};

} // namespace glyphora
