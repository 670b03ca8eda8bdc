#pragma once
// Running the real program as a user does, for the benchmarks that time it
// whole: under a private X display (Xvfb) with a private home, its screen
// grabbed through XCB and, where a benchmark acts as the user, keys and
// clicks sent through the XTEST extension.

#include "BenchScratch.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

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

namespace glyphora::bench::program {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int screenWidth = 1280, screenHeight = 900;

inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts a program with the arguments and the environment; its process id.
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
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
inline void stop(pid_t child)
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

    // A key pressed or let go, by its code in the server's keymap (Xvfb's
    // default: Control_L 37, a 38, q 24, Escape 9).
    void key(std::uint8_t code, bool press) const
    {
        xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0,
                            0);
        xcb_flush(connection_);
    }
    // A key with Control held.
    void controlKey(std::uint8_t code) const
    {
        key(37, true);
        key(code, true);
        key(code, false);
        key(37, false);
    }
    // A click of a mouse button (1 left, 3 right) at a point of the screen.
    void click(int x, int y, std::uint8_t button) const
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

inline std::uint64_t hashOf(std::string_view pixels)
{
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char byte : pixels)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// Keeps the settled screen as a PPM file (the grab is 32-bit BGRX).
inline void saveShot(const std::string& pixels, const std::string& name)
{
    const char* folder = std::getenv("GLYPHORA_TEST_SHOTS");
    if (!folder || pixels.size() < std::size_t(screenWidth) * screenHeight * 4)
        return;
    std::ofstream out(fs::path(folder) / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << screenWidth << " " << screenHeight << "\n255\n";
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        out << pixels[i + 2] << pixels[i + 1] << pixels[i];
}

struct Settled {
    bool ok = false;
    double ms = 0;
    double grabIntervalMs = 0;
    std::string pixels;
};

// Grabs from `start` until the screen stays the same for `quiet` (and differs
// from `before`, unless `mayStay`), for `limit` at most: the time to the first
// grab that shows the settled screen (each grab is stamped with the moment it
// began: what it shows was drawn by then at the latest), and its pixels.
inline Settled settle(const Screen& screen, Clock::time_point start, std::uint64_t before, bool mayStay,
                      Clock::duration quiet, Clock::duration limit)
{
    struct Grab {
        Clock::time_point at;
        std::uint64_t hash;
    };
    std::vector<Grab> grabs;
    Clock::time_point changedAt = start;
    std::optional<std::uint64_t> current;
    Settled result;
    while (Clock::now() - start < limit) {
        const auto at = Clock::now();
        auto pixels = screen.grab();
        if (!pixels)
            return result;
        const std::uint64_t hash = hashOf(*pixels);
        grabs.push_back({at, hash});
        if (hash != current) {
            current = hash;
            changedAt = at;
            result.pixels = std::move(*pixels);
        } else if (at - changedAt >= quiet && (mayStay || hash != before)) {
            const auto first =
                std::find_if(grabs.begin(), grabs.end(), [&](const Grab& g) { return g.hash == *current; });
            result.ok = true;
            result.ms = msBetween(start, first->at);
            result.grabIntervalMs =
                msBetween(grabs.front().at, grabs.back().at) / double(std::max<std::size_t>(1, grabs.size() - 1));
            return result;
        }
    }
    return result;
}

// The program's home under the scratch folder: the library as its store, and
// nothing else of anyone's.
inline fs::path programHome(const fs::path& library, const std::string& name = "program")
{
    const fs::path home = scratchFolder() / name;
    for (const char* folder : {"home", "data/glyphora", "config/glyphora", "cache", "run"})
        fs::create_directories(home / folder);
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(library, home / "data/glyphora/library.sqlite", fs::copy_options::overwrite_existing);
    return home;
}

// An X server of its own (Xvfb on a display it picks) and the
// environment that points the program at it and at the private home.
struct PrivateDisplay {
    std::string display;
    pid_t server = -1;
    std::vector<std::string> environment;
    std::unique_ptr<Screen> screen;

    explicit PrivateDisplay(const fs::path& home)
    {
        for (char** variable = environ; *variable; ++variable)
            environment.emplace_back(*variable);
        // The server picks a free display itself and writes its number to
        // the pipe: no race with another server started at the same time.
        int numberPipe[2] = {-1, -1};
        if (pipe(numberPipe) != 0)
            numberPipe[0] = numberPipe[1] = -1;
        else
            server = spawn({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0",
                            std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24", "-nolisten",
                            "tcp"},
                           environment, home / "xvfb.log");
        if (numberPipe[1] >= 0)
            close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (numberPipe[0] >= 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        if (numberPipe[0] >= 0)
            close(numberPipe[0]);
        display = ":" + number;
        screen = std::make_unique<Screen>(display);
        set("DISPLAY", display);
        set("QT_QPA_PLATFORM", "xcb");
        set("HOME", (home / "home").string());
        set("XDG_DATA_HOME", (home / "data").string());
        set("XDG_CONFIG_HOME", (home / "config").string());
        set("XDG_CACHE_HOME", (home / "cache").string());
        set("XDG_RUNTIME_DIR", (home / "run").string());
    }
    ~PrivateDisplay()
    {
        screen.reset();
        if (server > 0)
            stop(server);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    void set(const std::string& name, const std::string& value)
    {
        std::erase_if(environment, [&](const std::string& v) { return v.starts_with(name + "="); });
        environment.push_back(name + "=" + value);
    }
};

} // namespace glyphora::bench::program
