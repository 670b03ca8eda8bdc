// The real program's first finished screen over a library of 10,000 faces
// (the goal: under 1.5 s from exec), as a user sees it: the built program
// runs under a private X display (Xvfb) with a private home whose library is
// made as the overview benchmarks make theirs (synthetic records whose files
// are hard links to fixture fonts), and the whole screen is grabbed over and
// over from the moment the program is started. The screen is finished once it
// stays the same for three seconds and differs from the empty display; the
// figure is the time from the start to the first grab that already shows
// that settled screen. A first start, not counted, answers what only a first
// start asks; each start ends with SIGTERM, the program's regular quit. No reference exists for a whole program: the
// grab interval, printed beside the figures, is their resolution.
//
//     bench_first_screen [faces] [runs]
//
// Needs Xvfb. GLYPHORA_TEST_SHOTS, when set, receives the settled screen of
// each run as a PPM file.

#include "BenchScratch.h"
#include "LinkedLibrary.h"
#include "LoadAverage.h"
#include "ProgramRuns.h"

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace glyphora::bench::program;

constexpr auto settleTime = 3s;
constexpr auto runLimit = 60s;

struct Run {
    bool settled = false;
    double firstFinishedMs = 0;
    double grabIntervalMs = 0;
};

// One start of the program: grabs until the screen has stayed the same for
// settleTime, then stops the program.
Run startOnce(const Screen& screen, const std::vector<std::string>& program, const std::vector<std::string>& environment,
              const fs::path& log, const std::string& name)
{
    // The display before the program draws on it: a program that shows
    // nothing for a while leaves it unchanged, and that is never its screen.
    const auto before = screen.grab();
    const auto start = Clock::now();
    const pid_t child = spawn(program, environment, log);
    const Settled settled = settle(screen, start, before ? hashOf(*before) : 0, !before, settleTime, runLimit);
    stop(child);
    Run run;
    if (!settled.ok)
        return run;
    run.settled = true;
    run.firstFinishedMs = settled.ms;
    run.grabIntervalMs = settled.grabIntervalMs;
    saveShot(settled.pixels, name);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace glyphora::bench;
    const int faces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // The library is made inside the scratch folder, never in the user's own.
    sandbox();
    const fs::path library = makeLinkedLibrary(faces);

    const fs::path home = programHome(library);

    PrivateDisplay world(home);
    if (!world.screen->isOpen()) {
        std::printf("first screen: no X display (is Xvfb installed?)\n");
        return 2;
    }
    Screen& screen = *world.screen;
    const std::vector<std::string>& environment = world.environment;
    const std::vector<std::string> program{std::string(GLYPHORA_BINARY_DIR) + "/glyphora"};
    const fs::path log = home / "program.log";

    std::printf("first screen: %d faces, %d starts after a first one\n", faces, runs);
    startOnce(screen, program, environment, log, "first-start");
    std::vector<double> figures;
    for (int n = 1; n <= runs; ++n) {
        const Run run = startOnce(screen, program, environment, log, "start-" + std::to_string(n));
        if (!run.settled) {
            std::printf("start %d: the screen did not settle within %lld s\n", n,
                        static_cast<long long>(runLimit.count()));
            return 1;
        }
        std::printf("start %d: first finished screen %.0f ms from exec (a grab every %.0f ms); load %s\n", n,
                    run.firstFinishedMs, run.grabIntervalMs, loadAverage().c_str());
        std::fflush(stdout);
        figures.push_back(run.firstFinishedMs);
    }
    std::sort(figures.begin(), figures.end());
    std::printf("first screen at %d faces: median %.0f ms from exec (goal 1500 ms), fastest %.0f, slowest %.0f\n",
                faces, figures[figures.size() / 2], figures.front(), figures.back());
    return 0;
}
