#pragma once
// What the list benchmarks share: main-thread CPU time beside wall time for
// each step, and the reference every figure is set against, a plain SQLite
// read of the same rows' names in the same run.

#include "QtBenchRuns.h"

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace glyphora::bench {

inline double threadCPUms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and main-thread time of one step.
struct Span {
    BenchClock::time_point wallStart = BenchClock::now();
    double cpuStart = threadCPUms();
    double wall() const { return msSince(wallStart); }
    double cpu() const { return threadCPUms() - cpuStart; }
};

struct Figures {
    std::vector<double> wall, cpu;
    void add(const Span& span)
    {
        wall.push_back(span.wall());
        cpu.push_back(span.cpu());
    }
    bool empty() const { return cpu.empty(); }
};

// Every row's names, read with SQLite alone: what any list of the library
// must at least read; `tail` gives the order, or a filter and its order.
inline double plainRead(const std::filesystem::path& file, const std::string& tail = "ORDER BY \"name\"")
{
    const auto start = BenchClock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    const std::string sql =
        "SELECT \"_key\", \"id\", \"name\", \"displayName\", \"familyName\", \"subFamilyName\" FROM \"font\" " + tail;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::size_t bytes = 0;
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        for (int column = 1; column < 6; ++column)
            bytes += std::size_t(sqlite3_column_bytes(statement, column));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes > 0 ? msSince(start) : -1;
}

// One line of figures: main-thread median and longest, wall median, the
// ratio to the reference where there is one, and the target.
inline void report(const char* step, const Figures& figures, double reference, const char* target)
{
    if (figures.empty())
        return;
    std::printf("  %-14s main thread median %8.1f ms (longest %8.1f), wall median %8.1f ms", step,
                median(figures.cpu), *std::max_element(figures.cpu.begin(), figures.cpu.end()),
                median(figures.wall));
    if (reference > 0)
        std::printf(", %.2fx the plain read", median(figures.wall) / reference);
    std::printf("%s%s\n", *target ? ", target " : "", target);
}

} // namespace glyphora::bench
