#include "foundation/DailyLogSink.h"

#include "base/support/SystemLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <regex>

namespace glyphora {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

std::tm localParts(system_clock::time_point instant)
{
    const std::time_t seconds = system_clock::to_time_t(instant);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Days since 1970-01-01 of a calendar date, for comparing days.
int dayNumber(int year, unsigned month, unsigned day)
{
    return sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)))
        .time_since_epoch()
        .count();
}

// Local midnight that begins the day of `instant`, `offset` days later.
system_clock::time_point localMidnight(system_clock::time_point instant, int offset)
{
    std::tm parts = localParts(instant);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    parts.tm_mday += offset;
    parts.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&parts));
}

// Runs on scope exit, whatever happens to the line.
struct Handled {
    std::atomic<std::uint64_t>& counter;
    std::mutex& mutex;
    std::condition_variable& changed;
    ~Handled()
    {
        {
            std::lock_guard lock(mutex);
            ++counter;
        }
        changed.notify_all();
    }
};

} // namespace

DailyLogSink::DailyLogSink(fs::path folder, std::string baseName, int keepDays, Clock clock)
    : folder_(std::move(folder)), baseName_(std::move(baseName)), keepDays_(keepDays < 1 ? 1 : keepDays),
      clock_(clock ? std::move(clock) : Clock([] { return system_clock::now(); }))
{
    openForDay(clock_());
}

DailyLogSink::~DailyLogSink()
{
    if (file_)
        std::fclose(file_);
}

std::string DailyLogSink::fileName(const std::string& baseName, system_clock::time_point instant)
{
    const std::tm parts = localParts(instant);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
    return baseName + "_" + date + ".log";
}

fs::path DailyLogSink::fileFor(system_clock::time_point instant) const { return folder_ / fileName(baseName_, instant); }

void DailyLogSink::openForDay(system_clock::time_point instant)
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    dayStart_ = localMidnight(instant, 0);
    dayEnd_ = localMidnight(instant, 1);
    const std::tm parts = localParts(instant);
    prune(dayNumber(parts.tm_year + 1900, unsigned(parts.tm_mon + 1), unsigned(parts.tm_mday)));
    const fs::path path = fileFor(instant);
    file_ = std::fopen(path.c_str(), "ae");
    if (!file_)
        writeToSystemLog("Could not open the log file " + path.string() + ": " + std::strerror(errno));
}

void DailyLogSink::prune(int today)
{
    const std::regex pattern(baseName_ + R"(_(\d{4})-(\d{2})-(\d{2})\.log)");
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, pattern))
            continue;
        const int month = std::stoi(match[2]);
        const int day = std::stoi(match[3]);
        if (month < 1 || month > 12 || day < 1 || day > 31)
            continue;
        const int fileDay = dayNumber(std::stoi(match[1]), unsigned(month), unsigned(day));
        if (fileDay <= today - keepDays_) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

void DailyLogSink::sink_it_(const spdlog::details::log_msg& message)
{
    Handled handled{handled_, handledMutex_, handledChanged_};
    const auto instant = clock_();
    if (instant < dayStart_ || instant >= dayEnd_)
        openForDay(instant);
    if (!file_)
        return;
    std::fwrite(message.payload.data(), 1, message.payload.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void DailyLogSink::flush_()
{
    if (file_)
        std::fflush(file_);
}

void DailyLogSink::waitUntilHandled(std::uint64_t count)
{
    std::unique_lock lock(handledMutex_);
    handledChanged_.wait(lock, [&] { return handled_.load() >= count; });
}

} // namespace glyphora
