#pragma once
// The machine's load average beside a benchmark's figures: the machine may be
// shared, and a busy one shows in the figures rather than hiding in them.

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <thread>

namespace glyphora::bench {

// "1.23 0.98 0.75 (8 cores)": over the last 1, 5 and 15 minutes.
inline std::string loadAverage()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f (%u cores)", load[0], load[1], load[2],
                  std::thread::hardware_concurrency());
    return text;
}

inline void printLoadAverage(const char* when)
{
    std::printf("load average %s: %s\n", when, loadAverage().c_str());
    std::fflush(stdout);
}

} // namespace glyphora::bench
