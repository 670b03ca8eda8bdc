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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int screenWidth = 1280, screenHeight = 900;
constexpr auto settleTime = 3s;
constexpr auto runLimit = 60s;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts a program with the arguments and the environment; its process id.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& output)
{
    std::vector<char*> argv, envp;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (const auto& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (FILE* log = std::fopen(output.c_str(), "a")) {
            dup2(fileno(log), STDOUT_FILENO);
            dup2(fileno(log), STDERR_FILENO);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Ends a started program with SIGTERM, and with SIGKILL after ten seconds.
void stop(pid_t child)
{
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        std::this_thread::sleep_for(100ms);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// The X display's root window, grabbed whole.
class Screen {
public:
    explicit Screen(const std::string& display)
    {
        for (int attempt = 0; attempt < 100 && !connection_; ++attempt) {
            xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
            if (!xcb_connection_has_error(connection)) {
                connection_ = connection;
                break;
            }
            xcb_disconnect(connection);
            std::this_thread::sleep_for(100ms);
        }
        if (connection_)
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Screen()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool isOpen() const { return connection_ != nullptr; }

    // The pixels, or nothing when the grab failed.
    std::optional<std::string> grab() const
    {
        auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, screenWidth, screenHeight,
                                    ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection_, cookie, nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(xcb_get_image_data(reply.get())),
                           static_cast<std::size_t>(xcb_get_image_data_length(reply.get())));
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

std::uint64_t hashOf(std::string_view pixels)
{
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char byte : pixels)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// Keeps the settled screen as a PPM file (the grab is 32-bit BGRX).
void saveShot(const std::string& pixels, const std::string& name)
{
    const char* folder = std::getenv("GLYPHORA_TEST_SHOTS");
    if (!folder || pixels.size() < std::size_t(screenWidth) * screenHeight * 4)
        return;
    std::ofstream out(fs::path(folder) / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << screenWidth << " " << screenHeight << "\n255\n";
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        out << pixels[i + 2] << pixels[i + 1] << pixels[i];
}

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
    struct Grab {
        Clock::time_point at;
        std::uint64_t hash;
    };
    std::vector<Grab> grabs;
    std::string last;
    // The display before the program draws on it: a program that shows
    // nothing for a while leaves it unchanged, and that is never its screen.
    const auto before = screen.grab();
    const bool knowsEmpty = before.has_value();
    const std::uint64_t empty = knowsEmpty ? hashOf(*before) : 0;
    const auto start = Clock::now();
    const pid_t child = spawn(program, environment, log);
    Clock::time_point changedAt = start;
    std::optional<std::uint64_t> current;
    Run run;
    while (Clock::now() - start < runLimit) {
        const auto at = Clock::now();
        auto pixels = screen.grab();
        if (!pixels)
            break;
        const std::uint64_t hash = hashOf(*pixels);
        grabs.push_back({at, hash});
        if (hash != current) {
            current = hash;
            changedAt = at;
            last = std::move(*pixels);
        } else if (at - changedAt >= settleTime && !(knowsEmpty && hash == empty)) {
            run.settled = true;
            break;
        }
    }
    stop(child);
    if (!run.settled || grabs.empty())
        return run;
    // Each grab is stamped with the moment it began: the screen it shows was
    // drawn by then at the latest.
    const auto first = std::find_if(grabs.begin(), grabs.end(), [&](const Grab& g) { return g.hash == *current; });
    run.firstFinishedMs = msBetween(start, first->at);
    run.grabIntervalMs = msBetween(grabs.front().at, grabs.back().at) / double(std::max<std::size_t>(1, grabs.size() - 1));
    saveShot(last, name);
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

    // The program's home: the library as its store, and nothing else of anyone's.
    const fs::path home = scratchFolder() / "program";
    for (const char* folder : {"home", "data/glyphora", "config", "cache", "run"})
        fs::create_directories(home / folder);
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(library, home / "data/glyphora/library.sqlite");

    int displayNumber = 120;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(displayNumber)) ||
           fs::exists("/tmp/.X" + std::to_string(displayNumber) + "-lock"))
        ++displayNumber;
    const std::string display = ":" + std::to_string(displayNumber);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    const pid_t server =
        spawn({"Xvfb", display, "-screen", "0",
               std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24", "-nolisten", "tcp"},
              environment, home / "xvfb.log");
    Screen screen(display);
    if (!screen.isOpen()) {
        std::printf("first screen: no X display (is Xvfb installed?)\n");
        stop(server);
        return 2;
    }
    auto set = [&](const std::string& name, const std::string& value) {
        std::erase_if(environment, [&](const std::string& v) { return v.starts_with(name + "="); });
        environment.push_back(name + "=" + value);
    };
    set("DISPLAY", display);
    set("QT_QPA_PLATFORM", "xcb");
    set("HOME", (home / "home").string());
    set("XDG_DATA_HOME", (home / "data").string());
    set("XDG_CONFIG_HOME", (home / "config").string());
    set("XDG_CACHE_HOME", (home / "cache").string());
    set("XDG_RUNTIME_DIR", (home / "run").string());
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
            stop(server);
            return 1;
        }
        std::printf("start %d: first finished screen %.0f ms from exec (a grab every %.0f ms); load %s\n", n,
                    run.firstFinishedMs, run.grabIntervalMs, loadAverage().c_str());
        std::fflush(stdout);
        figures.push_back(run.firstFinishedMs);
    }
    stop(server);
    std::sort(figures.begin(), figures.end());
    std::printf("first screen at %d faces: median %.0f ms from exec (goal 1500 ms), fastest %.0f, slowest %.0f\n",
                faces, figures[figures.size() / 2], figures.front(), figures.back());
    return 0;
}
