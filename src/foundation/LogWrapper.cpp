#include "foundation/LogWrapper.h"

#include "foundation/DailyLogSink.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "base/paths/Paths.h"
#include "base/support/BreadcrumbTrail.h"
#include "base/support/CrashReporter.h"
#include "base/support/Reporting.h"
#include "base/support/SystemLog.h"

#include <nlohmann/json.hpp>
#include <spdlog/async_logger.h>
#include <spdlog/details/os.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/logger.h>

#include <atomic>
#include <ctime>
#include <vector>

namespace glyphora {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr const char* logBaseName = "glyphora";
constexpr int keptLogDays = 2;

spdlog::level::level_enum libraryLevel(LogWrapper::Severity severity)
{
    switch (severity) {
    case LogWrapper::Severity::verbose: return spdlog::level::trace;
    case LogWrapper::Severity::debug: return spdlog::level::debug;
    case LogWrapper::Severity::info: return spdlog::level::info;
    case LogWrapper::Severity::warning: return spdlog::level::warn;
    case LogWrapper::Severity::error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

ReportLevel reportLevel(LogWrapper::Severity severity)
{
    switch (severity) {
    case LogWrapper::Severity::verbose:
    case LogWrapper::Severity::debug: return ReportLevel::debug;
    case LogWrapper::Severity::info: return ReportLevel::info;
    case LogWrapper::Severity::warning: return ReportLevel::warning;
    case LogWrapper::Severity::error: return ReportLevel::error;
    }
    return ReportLevel::error;
}

// Exactly seven characters, left-aligned.
const char* severityColumn(LogWrapper::Severity severity)
{
    switch (severity) {
    case LogWrapper::Severity::verbose: return "verbose";
    case LogWrapper::Severity::debug: return "debug  ";
    case LogWrapper::Severity::info: return "info   ";
    case LogWrapper::Severity::warning: return "warning";
    case LogWrapper::Severity::error: return "error  ";
    }
    return "       ";
}

// The last non-empty part of a path; "unknown" when there is none.
std::string lastPathPart(std::string_view file)
{
    while (!file.empty()) {
        const auto slash = file.rfind('/');
        std::string_view part = slash == std::string_view::npos ? file : file.substr(slash + 1);
        if (!part.empty())
            return std::string(part);
        file = file.substr(0, slash);
    }
    return "unknown";
}

// "2024-05-01 13:45:12.345 warning [1f2e] <message> (File.cpp:12)", and for
// errors "(File.cpp:12 in function)".
std::string formatLine(system_clock::time_point instant, LogWrapper::Severity severity, const std::string& message,
                       std::string_view file, std::string_view function, std::int64_t line)
{
    const std::time_t seconds = system_clock::to_time_t(instant);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    const auto millis = duration_cast<milliseconds>(instant.time_since_epoch()).count() % 1000;
    char thread[32];
    std::snprintf(thread, sizeof thread, "%zx", spdlog::details::os::thread_id());
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", int(millis < 0 ? millis + 1000 : millis));

    std::string text;
    text.reserve(message.size() + 96);
    text += stamp;
    text += fraction;
    text += ' ';
    text += severityColumn(severity);
    text += " [";
    text += thread;
    text += "] ";
    text += message;
    text += " (";
    text += lastPathPart(file);
    text += ':';
    text += std::to_string(line);
    if (!function.empty()) {
        text += " in ";
        text += function;
    }
    text += ')';
    // One entry is one line: line breaks inside a message are shown escaped.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
        text.replace(at, 1, "\\n");
    return text;
}

} // namespace

struct LogWrapper::Core {
    Severity minimum = Severity::info;
    bool synchronous = false;
    const std::string separator = ", ";
    // Entries of context around errors. Nothing pushes onto it yet.
    const std::vector<LogItems> contextStack;
    MutexProtected<std::shared_ptr<Reporting>> reporter;
    BreadcrumbTrail* breadcrumbs = nullptr;
    std::optional<fs::path> folder;
    std::shared_ptr<DailyLogSink> sink;
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<spdlog::logger> library;
    std::atomic<std::uint64_t> submitted{0};

    ~Core()
    {
        // The pool's thread writes out the queue before it stops.
        pool.reset();
        library.reset();
    }

    bool hasChannel(Severity severity) const { return severity >= minimum; }

    std::string format(const LogItems& items) const
    {
        std::string text;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                text += separator;
            text += items[i].description();
        }
        return text;
    }

    std::string contextDescription() const
    {
        std::string text;
        for (size_t i = 0; i < contextStack.size(); ++i) {
            if (i > 0)
                text += " > ";
            text += format(contextStack[i]);
        }
        return text;
    }

    void write(Severity severity, const std::string& message, std::string_view file, std::string_view function,
               std::int64_t line)
    {
        if (!hasChannel(severity) || !library)
            return;
        const std::string text = formatLine(system_clock::now(), severity, message, file, function, line);
        ++submitted;
        library->log(spdlog::source_loc{}, libraryLevel(severity), spdlog::string_view_t(text));
    }

    // Breadcrumbs and reports leave the machine with the next event, so they
    // name the user's home folder "~"; the log file keeps full paths.
    void breadcrumb(Severity severity, const std::string& message)
    {
        if (!reporter.value())
            return;
        breadcrumbs->add(Breadcrumb{reportLevel(severity), "log", abbreviatingHome(message), system_clock::now()});
    }

    void report(const LogItems& items, Severity level, bool asError, std::string_view file,
                std::string_view function, std::int64_t line)
    {
        const auto target = reporter.value();
        if (!target)
            return;
        nlohmann::json info = nlohmann::json::array();
        for (const auto& item : items)
            info.push_back(abbreviatingHome(item.description()));
        nlohmann::json extras = {
            {"info", std::move(info)},
            {"file", lastPathPart(file)},
            {"function", std::string(function)},
            {"line", line},
            {"context", abbreviatingHome(contextDescription())},
        };
        const std::string message =
            items.empty() ? std::string("Nil") : abbreviatingHome(items.front().description());
        if (asError)
            target->captureError(message, extras);
        else
            target->report(message, extras, reportLevel(level));
    }

    void debug(const LogItems& items, std::string_view file, std::int64_t line)
    {
        write(Severity::debug, format(items), file, {}, line);
    }

    void info(const LogItems& items, std::string_view file, std::int64_t line)
    {
        const std::string message = format(items);
        write(Severity::info, message, file, {}, line);
        breadcrumb(Severity::info, message);
    }

    void warning(const LogItems& items, std::string_view file, std::int64_t line)
    {
        const std::string message = format(items);
        write(Severity::warning, message, file, {}, line);
        breadcrumb(Severity::warning, message);
    }

    void error(const LogItems& items, bool isReportable, std::string_view file, std::string_view function,
               std::int64_t line)
    {
        const std::string message = format(items);
        write(Severity::error, message + " {" + contextDescription() + "}", file, function, line);
        report(items, Severity::error, isReportable, file, function, line);
        breadcrumb(Severity::error, message);
    }

    void setUpLogFile(const Options& options)
    {
        fs::path logFolder;
        if (options.logDirectory) {
            logFolder = *options.logDirectory;
        } else {
            const fs::path support = paths::applicationSupport();
            if (!support.empty())
                logFolder = support / "log";
        }
        if (logFolder.empty()) {
            writeToSystemLog("Could not find Application Support log dir");
            return;
        }
        std::error_code error;
        fs::create_directories(logFolder, error);
        if (error || !fs::is_directory(logFolder)) {
            if (!error)
                error = std::make_error_code(std::errc::not_a_directory);
            writeToSystemLog("Could not create log dir: " + error.message());
            return;
        }
        folder = logFolder;
        sink = std::make_shared<DailyLogSink>(logFolder, logBaseName, keptLogDays, options.clock);
    }
};

LogWrapper::LogWrapper(Severity minimumSeverity)
    : LogWrapper([&] {
          Options options;
          options.minimumSeverity = minimumSeverity;
          options.synchronous = Preferences::shared().boolValue(Preferences::debug());
          return options;
      }())
{
}

LogWrapper::LogWrapper(Options options) : core_(std::make_shared<Core>())
{
    core_->minimum = options.minimumSeverity;
    core_->synchronous = options.synchronous;
    core_->breadcrumbs = options.breadcrumbs ? options.breadcrumbs : &BreadcrumbTrail::global();
    core_->setUpLogFile(options);

    std::vector<spdlog::sink_ptr> sinks;
    if (core_->sink)
        sinks.push_back(core_->sink);
    if (options.synchronous) {
        core_->library = std::make_shared<spdlog::logger>("glyphora", sinks.begin(), sinks.end());
    } else {
        core_->pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        core_->library = std::make_shared<spdlog::async_logger>("glyphora", sinks.begin(), sinks.end(), core_->pool,
                                                                spdlog::async_overflow_policy::block);
    }
    // Severity is filtered here, before anything is queued.
    core_->library->set_level(spdlog::level::trace);

    // The hooks hold the core weakly: after this logger is gone they do nothing.
    std::weak_ptr<Core> weak = core_;
    Logger::Hook debugHook, verboseHook;
    if (hasChannel(Severity::debug))
        debugHook = [weak](const LogItems& items, std::string_view file, std::string_view, std::int64_t line) {
            if (auto core = weak.lock())
                core->debug(items, file, line);
        };
    if (hasChannel(Severity::verbose))
        verboseHook = [](const LogItems&, std::string_view, std::string_view, std::int64_t) {};
    Logger::setDefault(
        [weak](const LogItems& items, std::string_view file, std::string_view function, std::int64_t line) {
            if (auto core = weak.lock())
                core->error(items, false, file, function, line);
        },
        [weak](const LogItems& items, std::string_view file, std::string_view, std::int64_t line) {
            if (auto core = weak.lock())
                core->warning(items, file, line);
        },
        [weak](const LogItems& items, std::string_view file, std::string_view, std::int64_t line) {
            if (auto core = weak.lock())
                core->info(items, file, line);
        },
        std::move(debugHook), std::move(verboseHook));
}

LogWrapper::~LogWrapper() = default;

void LogWrapper::setReporter(std::shared_ptr<Reporting> reporter) { core_->reporter.setValue(std::move(reporter)); }

std::shared_ptr<Reporting> LogWrapper::reporter() const { return core_->reporter.value(); }

void LogWrapper::debug(const LogItems& items, SourceLocation where)
{
    core_->debug(items, where.file_name(), where.line());
}

void LogWrapper::debug(const LogItems& items, std::string_view file, std::string_view, std::int64_t line)
{
    core_->debug(items, file, line);
}

void LogWrapper::info(const LogItems& items, SourceLocation where)
{
    core_->info(items, where.file_name(), where.line());
}

void LogWrapper::info(const LogItems& items, std::string_view file, std::string_view, std::int64_t line)
{
    core_->info(items, file, line);
}

void LogWrapper::warning(const LogItems& items, SourceLocation where)
{
    core_->warning(items, where.file_name(), where.line());
}

void LogWrapper::warning(const LogItems& items, std::string_view file, std::int64_t line)
{
    core_->warning(items, file, line);
}

void LogWrapper::error(const LogItems& items, SourceLocation where)
{
    core_->error(items, false, where.file_name(), where.function_name(), where.line());
}

void LogWrapper::error(const LogItems& items, std::string_view file, std::string_view function, std::int64_t line)
{
    core_->error(items, false, file, function, line);
}

void LogWrapper::error(const LogItems& items, bool isReportable, SourceLocation where)
{
    core_->error(items, isReportable, where.file_name(), where.function_name(), where.line());
}

void LogWrapper::report(const LogItems& items, Severity level, bool asError, SourceLocation where)
{
    core_->report(items, level, asError, where.file_name(), where.function_name(), where.line());
}

void LogWrapper::report(const LogItems& items, Severity level, bool asError, std::string_view file,
                        std::string_view function, std::int64_t line)
{
    core_->report(items, level, asError, file, function, line);
}

void LogWrapper::capture(const std::string& message, const nlohmann::json& extras)
{
    CrashReporter::shared().captureError(message, extras);
}

std::string LogWrapper::format(const LogItems& items) const { return core_->format(items); }

std::string LogWrapper::contextDescription() const { return core_->contextDescription(); }

bool LogWrapper::hasChannel(Severity severity) const { return core_->hasChannel(severity); }

LogWrapper::Severity LogWrapper::minimumSeverity() const { return core_->minimum; }

std::optional<fs::path> LogWrapper::currentLogFile() const
{
    if (!core_->sink)
        return std::nullopt;
    return core_->sink->fileFor(core_->sink->now());
}

void LogWrapper::flush()
{
    if (!core_->sink)
        return;
    core_->library->flush();
    core_->sink->waitUntilHandled(core_->submitted.load());
}

LogWrapper::ErrorThrottle::ErrorThrottle(double throttleInterval, LogWrapper& logger, Clock clock)
    : throttleInterval_(throttleInterval), logger_(logger),
      clock_(clock ? std::move(clock) : Clock([] { return system_clock::now(); }))
{
}

void LogWrapper::ErrorThrottle::report(const LogItem& key, const LogItems& values, bool isReportable)
{
    const auto here = SourceLocation::current();
    std::lock_guard guard(lock_);
    const auto now = clock_();
    const std::string keyText = key.description();
    bool due = false;
    if (isReportable) {
        const auto it = dict_.find(keyText);
        const auto last = it == dict_.end() ? system_clock::time_point{} : it->second;
        due = duration<double>(now - last).count() > throttleInterval_;
    }
    Core& core = *logger_.core_;
    const LogItems pair{key, LogItem(values)};
    const std::string message = core.format(pair);
    core.write(Severity::error, message + " {" + core.contextDescription() + "}", here.file_name(),
               here.function_name(), here.line());
    if (due)
        core.report(pair, Severity::error, false, here.file_name(), here.function_name(), here.line());
    core.breadcrumb(Severity::error, message);
    if (due)
        dict_[keyText] = now;
}

} // namespace glyphora
