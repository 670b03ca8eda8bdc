// The real program with a library of 10,000 faces in families of six, used
// as a user does with the mouse and the keyboard: a click on a row of the
// list, Ctrl+A, a right click for the selection's context menu, Escape, a
// click back to one row, Ctrl+A again and Ctrl+Q. The program runs under a
// private X display (Xvfb) with a private home; the input goes through XTEST
// and the screen is grabbed over and over. Each step's figure is the time
// from its input to the first grab that shows the screen it settles on (it
// then stays the same for half a second); the quit's is the time until the
// process has ended. The grab interval, printed beside the figures, is their
// resolution; no reference exists for a whole program.
//
//     bench_program_selection [faces] [runs]      (default: 10000 3)
//
// Needs Xvfb. GLYPHORA_TEST_SHOTS, when set, receives each settled screen.

#include "LinkedLibrary.h"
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
constexpr auto stepLimit = 30s;

std::uint64_t screenHash(const Screen& screen)
{
    const auto pixels = screen.grab();
    return pixels ? hashOf(*pixels) : 0;
}

bool exited(pid_t child, std::chrono::milliseconds within)
{
    const auto start = Clock::now();
    while (Clock::now() - start < within) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const int faces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    sandbox();
    const fs::path library = makeLinkedLibrary(faces, 6);
    const fs::path home = programHome(library, "program-selection");
    // The list, over the library's own fonts alone (no import of the system's).
    std::ofstream(home / "config/glyphora/preferences.json")
        << R"({"overviewTable": true, "importSystemFonts": false, "collapseFamilies": false})";
    PrivateDisplay world(home);
    if (!world.screen->isOpen()) {
        std::printf("program selection: no X display (is Xvfb installed?)\n");
        return 2;
    }
    const Screen& screen = *world.screen;
    const std::vector<std::string> program{std::string(GLYPHORA_BINARY_DIR) + "/glyphora"};
    std::printf("program selection: %d faces in families of 6, %d runs\n", faces, runs);
    // A row of the list: the window opens at the screen's top left; this
    // point lies on the list's rows, right of the sidebar.
    const int rowX = 700, rowY = 420;
    std::map<std::string, std::vector<double>> figures;
    double grabInterval = 0;
    for (int run = 1; run <= runs; ++run) {
        const pid_t child = spawn(program, world.environment, home / "program.log");
        auto started = settle(screen, Clock::now(), screenHash(screen), false, quietTime, stepLimit);
        if (!started.ok) {
            std::printf("run %d: the program's screen never settled\n", run);
            stop(child);
            return 1;
        }
        auto step = [&](const std::string& name, const auto& act, bool mayStay = false) {
            const std::uint64_t before = screenHash(screen);
            const auto start = Clock::now();
            act();
            const Settled settled = settle(screen, start, before, mayStay, quietTime, stepLimit);
            if (!settled.ok) {
                std::printf("run %d: %s never settled\n", run, name.c_str());
                return false;
            }
            figures[name].push_back(settled.ms);
            if (const auto pixels = screen.grab())
                saveShot(*pixels, "program-selection-" + std::to_string(run) + "-" + name);
            grabInterval = std::max(grabInterval, settled.grabIntervalMs);
            return true;
        };
        // A first click may reach the window before its list takes clicks:
        // the list gets its focus and one row before the timed steps, and
        // the row's preview (the first one drawn, with its fonts still to
        // load) is left two seconds to finish, so that it is not counted in
        // the first step.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::uint64_t before = screenHash(screen);
            screen.click(rowX, rowY, 1);
            settle(screen, Clock::now(), before, true, 2s, stepLimit);
        }
        const bool ok = step("select all", [&] { screen.controlKey(38); }) &&
                        step("context menu", [&] { screen.click(rowX, rowY + 40, 3); }) &&
                        step("close menu", [&] {
                            screen.key(9, true);
                            screen.key(9, false);
                        }) &&
                        step("back to one row", [&] { screen.click(rowX, rowY + 40, 1); }) &&
                        step("select all again", [&] { screen.controlKey(38); });
        if (!ok) {
            stop(child);
            return 1;
        }
        const auto quitAt = Clock::now();
        screen.controlKey(24);
        if (!exited(child, 10s)) {
            std::printf("run %d: the program was still running 10 s after Ctrl+Q\n", run);
            stop(child);
            return 1;
        }
        figures["quit"].push_back(msBetween(quitAt, Clock::now()));
        std::printf("run %d done; load %s\n", run, loadAverage().c_str());
        std::fflush(stdout);
    }
    std::printf("program selection at %d faces (a grab every %.0f ms at most), medians:\n", faces, grabInterval);
    for (const char* name :
         {"select all", "context menu", "close menu", "back to one row", "select all again", "quit"}) {
        auto values = figures[name];
        std::sort(values.begin(), values.end());
        std::printf("  %-18s %7.0f ms (fastest %.0f, slowest %.0f)\n", name, values[values.size() / 2], values.front(),
                    values.back());
    }
    return 0;
}
