// The real program's quit over a real-shaped collection (real font files in
// their real families, bench/CollectionLibrary.h, imported once), with
// everything selected in the list: the program runs under a private X display
// (Xvfb) with a private home, a click on a row and Ctrl+A go through XTEST,
// then the quit is asked for, as the desktop asks (SIGTERM) and as the user
// asks (Ctrl+Q). The figure is the time from the request to the end of the
// process. Each start has a home of its own, so that each first quit makes
// the day's automatic backup; the program then starts again in the same home
// and quits again, the day's backup already made. The plain reference of the
// same run: SIGTERM to the end of a process that does nothing (sleep). Goal:
// 200 ms whatever is selected.
//
//     bench_collection_quit COLLECTION [runs]      (default: 3)
// COLLECTION may also come from GLYPHORA_COLLECTION. Needs Xvfb.

#include "CollectionLibrary.h"
#include "LoadAverage.h"
#include "ProgramRuns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace glyphora::bench;
using namespace glyphora::bench::program;

constexpr auto quietTime = 500ms;
constexpr auto stepLimit = 60s;

std::uint64_t screenHash(const Screen& screen)
{
    const auto pixels = screen.grab();
    return pixels ? hashOf(*pixels) : 0;
}

// Milliseconds until the child ended, or below 0 when it was still running
// after `within`.
double endOf(pid_t child, Clock::time_point from, std::chrono::milliseconds within)
{
    while (Clock::now() - from < within) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return msBetween(from, Clock::now());
        std::this_thread::sleep_for(1ms);
    }
    return -1;
}

double plainQuit()
{
    const pid_t child = spawn({"sleep", "60"}, {}, "/dev/null");
    std::this_thread::sleep_for(100ms);
    const auto at = Clock::now();
    kill(child, SIGTERM);
    return endOf(child, at, 10s);
}

void print(const char* name, std::vector<double> values, double reference)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("  %-40s median %7.0f ms, worst %7.0f ms (fastest %.0f); plain process %.1f ms; goal 200 ms\n", name,
                values[values.size() / 2], values.back(), values.front(), reference);
}

} // namespace

int main(int argc, char** argv)
{
    sandbox();
    const auto folder = collectionFolder(argc, argv);
    if (!folder) {
        std::printf("collection quit: no collection (give its folder, or set GLYPHORA_COLLECTION; "
                    "shared/tools/collection DIR 10000 makes one)\n");
        return 0;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const CollectionLibrary library = importCollection(*folder);
    if (!library.ok) {
        std::printf("collection quit: the import of %s failed\n", folder->c_str());
        return 1;
    }
    std::printf("collection quit: imported in %.1f s, %d runs\n", library.importSeconds, runs);
    const std::vector<std::string> program{std::string(GLYPHORA_BINARY_DIR) + "/glyphora"};
    const int rowX = 700, rowY = 420;
    std::map<std::string, std::vector<double>> figures;
    std::vector<double> plain;
    for (const bool byKey : {false, true}) {
        for (int run = 1; run <= runs; ++run) {
            const std::string name = std::string(byKey ? "ctrlq-" : "sigterm-") + std::to_string(run);
            const fs::path home = programHome(library.file, name);
            std::ofstream(home / "config/glyphora/preferences.json")
                << R"({"overviewTable": true, "importSystemFonts": false, "collapseFamilies": false})";
            PrivateDisplay world(home);
            if (!world.screen->isOpen()) {
                std::printf("collection quit: no X display (is Xvfb installed?)\n");
                return 2;
            }
            const Screen& screen = *world.screen;
            for (const char* start : {"first quit of the day", "quit with the day's backup made"}) {
                const pid_t child = spawn(program, world.environment, home / "program.log");
                if (!settle(screen, Clock::now(), screenHash(screen), false, quietTime, stepLimit).ok) {
                    std::printf("%s: the program's screen never settled\n", name.c_str());
                    stop(child);
                    return 1;
                }
                // One row, its preview left to finish, then everything.
                for (int attempt = 0; attempt < 2; ++attempt) {
                    const std::uint64_t before = screenHash(screen);
                    screen.click(rowX, rowY, 1);
                    settle(screen, Clock::now(), before, true, 2s, stepLimit);
                }
                const std::uint64_t before = screenHash(screen);
                screen.controlKey(38);
                if (!settle(screen, Clock::now(), before, false, quietTime, stepLimit).ok) {
                    std::printf("%s: Ctrl+A never settled\n", name.c_str());
                    stop(child);
                    return 1;
                }
                const auto at = Clock::now();
                if (byKey)
                    screen.controlKey(24);
                else
                    kill(child, SIGTERM);
                const double ms = endOf(child, at, 10s);
                if (ms < 0) {
                    std::printf("%s: still running 10 s after the quit\n", name.c_str());
                    stop(child);
                    return 1;
                }
                figures[std::string(byKey ? "Ctrl+Q, " : "SIGTERM, ") + start].push_back(ms);
                plain.push_back(plainQuit());
                std::printf("%s, %s: %.0f ms; load %s\n", name.c_str(), start, ms, loadAverage().c_str());
                std::fflush(stdout);
            }
        }
    }
    std::sort(plain.begin(), plain.end());
    const double reference = plain[plain.size() / 2];
    std::printf("collection quit with everything selected, to the end of the process:\n");
    for (const auto& [name, values] : figures)
        print(name.c_str(), values, reference);
    printLoadAverage("after these figures");
    return 0;
}
