#include "base/support/CrashReporter.h"

#include "base/support/Reporting.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace glyphora {

namespace {

constexpr std::array<std::pair<int, const char*>, 5> fatalSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGABRT, "SIGABRT"},
    {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},
}};

// What the signal handler writes, prepared outside it: the record's path and
// the scope's lines. Two scope buffers, so that the handler always reads a
// complete one while the other is rewritten.
constexpr std::size_t scopeBytes = 4096;
char recordPath[4096];
char scopeText[2][scopeBytes];
std::atomic<int> scopeIndex{0};
std::atomic<bool> handlersInstalled{false};
std::mutex scopeMutex;

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= std::size_t(written);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

extern "C" void onFatalSignal(int signal, siginfo_t*, void*)
{
    const int fd = ::open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        char number[16];
        char* end = number + sizeof number;
        char* begin = end;
        unsigned value = unsigned(signal);
        do {
            *--begin = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && begin > number);
        writeText(fd, "signal=");
        writeAll(fd, begin, std::size_t(end - begin));
        writeText(fd, "\n");
        writeText(fd, scopeText[scopeIndex.load(std::memory_order_acquire)]);
        writeText(fd, "backtrace\n");
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The handler was installed with SA_RESETHAND: the signal now kills.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandlers()
{
    if (handlersInstalled.exchange(true))
        return;
    // Loads the unwinder now: its first use may allocate, which a signal
    // handler must not do.
    void* frames[4];
    ::backtrace(frames, 4);

    static std::vector<char> alternateStack(std::max<std::size_t>(SIGSTKSZ, 64 * 1024));
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const auto& [signal, name] : fatalSignals)
        ::sigaction(signal, &action, nullptr);
}

// One line's value: no line breaks, so that a record stays one entry a line.
std::string lineValue(const std::string& text)
{
    std::string value = text;
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    return value;
}

const char* signalName(int signal)
{
    for (const auto& [each, name] : fatalSignals)
        if (each == signal)
            return name;
    return "signal";
}

bool isEventId(std::string_view text)
{
    return text.size() == 32
        && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

nlohmann::json crashEventJSON(const CrashEvent& event)
{
    nlohmann::json crumbs = nlohmann::json::array();
    for (const auto& crumb : event.breadcrumbs)
        crumbs.push_back({{"level", reportLevelName(crumb.level)},
                          {"category", crumb.category},
                          {"message", crumb.message},
                          {"timestamp", std::chrono::duration_cast<std::chrono::seconds>(
                                            crumb.timestamp.time_since_epoch())
                                            .count()}});
    return {{"event_id", event.id},
            {"level", reportLevelName(event.level)},
            {"kind", event.kind == CrashEvent::Kind::error ? "error" : "message"},
            {"message", event.message},
            {"extra", event.extras},
            {"tags", event.tags},
            {"user", {{"id", event.userId}}},
            {"release", event.release},
            {"environment", event.environment},
            {"timestamp",
             std::chrono::duration_cast<std::chrono::seconds>(event.timestamp.time_since_epoch()).count()},
            {"breadcrumbs", crumbs}};
}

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

void CrashReporter::start(Options options)
{
    std::optional<std::filesystem::path> folder;
    {
        std::lock_guard lock(mutex_);
        options_ = std::move(options);
        recordsCrashes_ = options_.enabled && options_.crashFolder.has_value();
        if (recordsCrashes_)
            folder = options_.crashFolder;
    }
    if (!folder)
        return;
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    // Earlier runs' records first: this run's record gets a new name.
    sendPendingRecords(*folder);
    const std::string id = newEventId();
    const std::string path = (*folder / (id + recordExtension)).string();
    if (path.size() >= sizeof recordPath)
        return;
    {
        std::lock_guard lock(mutex_);
        recordId_ = id;
    }
    {
        std::lock_guard scope(scopeMutex);
        std::memcpy(recordPath, path.c_str(), path.size() + 1);
    }
    publishScope();
    installHandlers();
}

bool CrashReporter::isEnabled() const
{
    std::lock_guard lock(mutex_);
    return options_.enabled;
}

std::string CrashReporter::endpoint() const
{
    std::lock_guard lock(mutex_);
    return options_.endpoint;
}

void CrashReporter::setUser(const std::string& userId)
{
    {
        std::lock_guard lock(mutex_);
        userId_ = userId;
    }
    publishScope();
}

void CrashReporter::setTag(const std::string& key, const std::string& value)
{
    {
        std::lock_guard lock(mutex_);
        tags_[key] = value;
    }
    publishScope();
}

std::map<std::string, std::string> CrashReporter::tags() const
{
    std::lock_guard lock(mutex_);
    return tags_;
}

void CrashReporter::publishScope()
{
    std::ostringstream text;
    {
        std::lock_guard lock(mutex_);
        if (!recordsCrashes_ || recordId_.empty())
            return;
        text << "id=" << recordId_ << '\n'
             << "release=" << lineValue(options_.release) << '\n'
             << "environment=" << lineValue(options_.environment) << '\n'
             << "user=" << lineValue(userId_) << '\n';
        for (const auto& [key, value] : tags_)
            text << "tag." << lineValue(key) << '=' << lineValue(value) << '\n';
    }
    const std::string scope = text.str().substr(0, scopeBytes - 1);
    std::lock_guard scopeLock(scopeMutex);
    const int next = 1 - scopeIndex.load(std::memory_order_relaxed);
    std::memcpy(scopeText[next], scope.c_str(), scope.size() + 1);
    scopeIndex.store(next, std::memory_order_release);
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

void CrashReporter::captureError(const std::string& description,
                                 const std::function<void(CrashScope&)>& configureScope)
{
    CrashEvent event;
    event.kind = CrashEvent::Kind::error;
    event.level = ReportLevel::error;
    event.message = description;
    capture(std::move(event), configureScope);
}

void CrashReporter::captureError(const std::string& description, const nlohmann::json& extras)
{
    captureError(description, [&extras](CrashScope& scope) { scope.setExtras(extras); });
}

void CrashScope::setExtras(const nlohmann::json& values)
{
    if (!values.is_object())
        return;
    for (const auto& [key, value] : values.items())
        extras[key] = value;
}

void Reporting::captureError(const std::string& description, const nlohmann::json& extras)
{
    CrashReporter::shared().captureError(description, extras);
}

void CrashReporter::capture(CrashEvent event, const std::function<void(CrashScope&)>& configureScope)
{
    std::shared_ptr<EventSink> target;
    std::function<std::optional<CrashEvent>(CrashEvent)> beforeSend;
    {
        std::lock_guard lock(mutex_);
        if (!sink_ || !options_.enabled)
            return;
        target = sink_;
        beforeSend = options_.beforeSend;
        event.tags = tags_;
        event.userId = userId_;
        event.release = options_.release;
        event.environment = options_.environment;
    }
    if (configureScope) {
        // The block runs outside the lock: it may log, and so capture again.
        CrashScope scope{event.extras};
        configureScope(scope);
        event.extras = std::move(scope.extras);
    }
    event.id = newEventId();
    event.breadcrumbs = trail_.snapshot();
    event.timestamp = std::chrono::system_clock::now();
    if (beforeSend) {
        auto kept = beforeSend(std::move(event));
        if (!kept)
            return;
        target->send(*kept);
        return;
    }
    target->send(event);
}

void CrashReporter::sendPendingRecords(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> records;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == recordExtension && it->is_regular_file(error))
            records.push_back(it->path());
    std::sort(records.begin(), records.end());

    std::shared_ptr<EventSink> target;
    std::function<std::optional<CrashEvent>(CrashEvent)> beforeSend;
    {
        std::lock_guard lock(mutex_);
        target = sink_;
        beforeSend = options_.beforeSend;
    }
    for (const auto& path : records) {
        std::optional<CrashEvent> event;
        if (std::filesystem::file_size(path, error) <= maxRecordBytes && !error) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            event = parseCrashRecord(text.str());
        }
        // A record is read once, whatever it held.
        std::filesystem::remove(path, error);
        if (!event) {
            trail_.add({ReportLevel::warning, "crash", "Skipped unreadable crash record " + path.filename().string(),
                        std::chrono::system_clock::now()});
            continue;
        }
        if (beforeSend) {
            event = beforeSend(std::move(*event));
            if (!event)
                continue;
        }
        if (target)
            target->send(*event);
    }
}

std::string CrashReporter::newEventId()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(32, '0');
    for (std::size_t i = 0; i < id.size(); i += 16) {
        std::uint64_t bits = generator();
        for (std::size_t j = 0; j < 16; ++j, bits >>= 4)
            id[i + j] = digits[bits & 0xF];
    }
    return id;
}

std::optional<CrashEvent> CrashReporter::parseCrashRecord(std::string_view text)
{
    if (text.size() > maxRecordBytes)
        return std::nullopt;
    CrashEvent event;
    event.kind = CrashEvent::Kind::error;
    event.level = ReportLevel::fatal;
    event.timestamp = std::chrono::system_clock::now();
    std::optional<int> signal;
    std::string backtrace;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', position), text.size());
        const std::string_view line = text.substr(position, lineEnd - position);
        position = lineEnd + 1;
        if (line == "backtrace") {
            if (position < text.size())
                backtrace = std::string(text.substr(position));
            break;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "signal") {
            int number = 0;
            const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (problem == std::errc() && end == value.data() + value.size() && number > 0 && number < 65)
                signal = number;
        } else if (key == "id") {
            event.id = std::string(value);
        } else if (key == "release") {
            event.release = std::string(value);
        } else if (key == "environment") {
            event.environment = std::string(value);
        } else if (key == "user") {
            event.userId = std::string(value);
        } else if (key.starts_with("tag.") && key.size() > 4) {
            event.tags[std::string(key.substr(4))] = std::string(value);
        }
    }
    if (!signal || !isEventId(event.id))
        return std::nullopt;
    event.message = std::string("Fatal signal ") + signalName(*signal) + " (" + std::to_string(*signal) + ")";
    event.extras = {{"signal", *signal}, {"backtrace", backtrace}};
    return event;
}

} // namespace glyphora
