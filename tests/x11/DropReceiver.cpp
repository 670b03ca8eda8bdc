#include "DropReceiver.h"

#include "TestEnvironment.h"

#include <QByteArray>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <thread>

namespace glyphora::x11test {

namespace fs = std::filesystem;

namespace {

// The system's Python: the one that has the GTK bindings (python3-gi).
constexpr const char* systemPython = "/usr/bin/python3";

std::vector<nlohmann::json> readLines(const fs::path& report)
{
    std::vector<nlohmann::json> entries;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        // A line still being written is read at the next look.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_discarded() && entry.is_object())
            entries.push_back(std::move(entry));
    }
    return entries;
}

fs::path besideThisProgram(const std::string& name)
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path() / name;
}

} // namespace

DropReceiver::DropReceiver(X11Session& session, Kind kind, int x, int y, int width, int height)
    : session_(session), kind_(kind)
{
    static int made = 0;
    report_ = glyphora::testing::makeTempDir("drop-receiver") / ("notes-" + std::to_string(made++) + ".jsonl");
    std::vector<std::string> argv;
    if (kind == Kind::gtk) {
        if (!fs::exists(systemPython)) {
            failure_ = "needs /usr/bin/python3 with python3-gi and gir1.2-gtk-3.0 (scripts/bootstrap installs them)";
            return;
        }
        argv = {systemPython, (glyphora::testing::sourceDir() / "tests/x11/receivers/gtk_drop_receiver.py").string()};
    } else {
        argv = {besideThisProgram("x11_qt_drop_receiver").string()};
    }
    for (int value : {x, y, width, height})
        argv.push_back(std::to_string(value));
    argv.insert(argv.begin() + (kind == Kind::gtk ? 2 : 1), report_.string());
    const auto pid = session_.startProgram(argv);
    if (!pid) {
        failure_ = "could not start " + argv.front();
        return;
    }
    // A program starting on a busy machine: generous, and done as soon as it is there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::optional<xcb_window_t> window;
    while (!window) {
        for (const nlohmann::json& entry : readLines(report_))
            if (entry.contains("ready") && entry["ready"].is_number_unsigned()) {
                window = entry["ready"].get<xcb_window_t>();
                break;
            }
        if (window)
            break;
        if (std::chrono::steady_clock::now() > until) {
            failure_ = std::string(name(kind)) + " did not show its window";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!session_.waitUntilManaged(*window, std::chrono::seconds(30))) {
        failure_ = std::string(name(kind)) + ": the window manager did not manage its window";
        return;
    }
    helper_ = X11Session::Helper{*pid, *window};
}

std::optional<std::pair<int, int>> DropReceiver::middle() const
{
    if (!helper_)
        return std::nullopt;
    const auto frame = session_.frameOf(helper_->window);
    if (!frame)
        return std::nullopt;
    return std::pair{frame->x + frame->width / 2, frame->y + frame->height / 2};
}

std::string DropReceiver::executableName() const
{
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid()) + "/exe", error).filename().string();
}

DropReceiver::Notes DropReceiver::notes() const
{
    Notes notes;
    for (const nlohmann::json& entry : readLines(report_)) {
        if (entry.contains("drop"))
            notes.drops.push_back({entry.value("drop", ""), entry.value("bytes", std::size_t{0})});
        else if (entry.contains("key"))
            notes.keys.push_back({entry.value("key", ""), entry.value("control", false)});
        else if (entry.contains("text"))
            notes.texts.push_back({entry.value("text", ""), entry.value("families", std::vector<std::string>{})});
    }
    return notes;
}

std::vector<fs::path> DropReceiver::files(const std::string& uriList)
{
    std::vector<fs::path> paths;
    std::istringstream lines(uriList);
    std::string line;
    while (std::getline(lines, line)) {
        const QByteArray trimmed = QByteArray::fromStdString(line).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed);
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile().toStdString());
    }
    return paths;
}

bool isFontFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char tag[4] = {};
    if (!in.read(tag, 4))
        return false;
    const std::string start(tag, 4);
    return start == std::string("\0\1\0\0", 4) || start == "OTTO" || start == "true" || start == "ttcf" ||
           start == "wOFF" || start == "wOF2";
}

} // namespace glyphora::x11test
