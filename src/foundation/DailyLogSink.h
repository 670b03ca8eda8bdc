#pragma once
// The log file output: one file per local day, "<base>_YYYY-MM-DD.log" in the
// log folder. Opening a day's file (at start and at each change of day)
// deletes the folder's log files of days older than the kept ones, so old
// files go even when the program never runs across midnight. Every line is
// handed to the system as it is written.

#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace glyphora {

class DailyLogSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // keepDays 2 keeps today's and yesterday's files.
    DailyLogSink(std::filesystem::path folder, std::string baseName, int keepDays, Clock clock);
    ~DailyLogSink() override;

    // "<base>_YYYY-MM-DD.log" for the local day of `instant`.
    static std::string fileName(const std::string& baseName, std::chrono::system_clock::time_point instant);
    std::filesystem::path fileFor(std::chrono::system_clock::time_point instant) const;
    std::chrono::system_clock::time_point now() const { return clock_(); }

    // Lines handed to this sink so far (written or not).
    std::uint64_t handled() const { return handled_.load(); }
    // Waits until at least `count` lines have been handled.
    void waitUntilHandled(std::uint64_t count);

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

private:
    void openForDay(std::chrono::system_clock::time_point instant);
    void prune(int todayNumber);

    const std::filesystem::path folder_;
    const std::string baseName_;
    const int keepDays_;
    Clock clock_;
    std::FILE* file_ = nullptr;
    // The local day of the open file, as [start, end): lines outside it reopen.
    std::chrono::system_clock::time_point dayStart_;
    std::chrono::system_clock::time_point dayEnd_;

    std::atomic<std::uint64_t> handled_{0};
    std::mutex handledMutex_;
    std::condition_variable handledChanged_;
};

} // namespace glyphora
