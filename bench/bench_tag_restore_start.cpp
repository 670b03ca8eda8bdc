// A backup of 99,800 tags in 100 folders (99,900 tags in all, about the most a
// library holds beside the program's own tags), each on a few of 500 faces, restored as the backup dialog restores it (tags replacing the
// user's) into a library the program has started over once, then the real
// program started twice over that library and asked to quit by SIGTERM each
// time, as the desktop asks. Printed: the restore, each start until its load
// has finished ("Synchronizing done" in the log, and "Sidebar filled" when
// the sidebar fills in steps) and its quit until the process has ended; the
// first start after the restore and a later one; then a start asked to quit
// while its sidebar places the tags on the main thread ("Sidebar tags read"
// logged, not yet "Sidebar filled"): how long until the main thread heard the signal
// (its "App should terminate" line) and until the process ended, and whether
// the fill stopped for the quit or the quit's deadline ended the process.
// Beside them, in the same run, the plain reading of the same backup file
// with nothing restored.
//
//   bench_tag_restore_start [RUNS]

#include "exchange/BackupImporter.h"
#include "foundation/Logger.h"
#include "library/TagBackup.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"

#include "BenchScratch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Option = exchange::BackupImporter::RestoreOption;

namespace {

constexpr int faceCount = 500;
constexpr int tagCount = 99'800;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void makeLibrary(const fs::path& file)
{
    DatabaseConfiguration configuration;
    configuration.file = file;
    auto db = Database::open(configuration);
    db->write([&] {
        for (int i = 0; i < faceCount; ++i) {
            ManagedFont font;
            font.id = "f" + std::to_string(i);
            font.name = "Face" + std::to_string(i) + "-Regular";
            font.digest = i;
            font.digest2 = 100000 + i;
            db->add(font);
        }
    });
}

fs::path writeBackup(const fs::path& folder)
{
    TagBackup backup;
    backup.meta.digests = {2};
    for (int t = 0; t < tagCount; ++t) {
        TagDescriptor descriptor{Tag::custom("Restored " + std::to_string(t / 1000) + "/Tag " + std::to_string(t)),
                                 {}};
        for (int k = 0; k < 3; ++k)
            descriptor.fonts.push_back("Face" + std::to_string((t * 7 + k * 131) % faceCount) + "-Regular");
        backup.tags.push_back(std::move(descriptor));
    }
    const fs::path file = folder / "tags.glyphora-backup";
    std::ofstream(file, std::ios::binary) << backup.encoded(false);
    return file;
}

std::string logText(const fs::path& data)
{
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data / "glyphora" / "log", error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

struct ProgramRun {
    double loaded = -1; // from the start to the end of its load (or to "Sidebar tags read")
    double quit = -1;   // from SIGTERM to the end of the process
    double heard = -1;  // from SIGTERM to the main thread's "App should terminate"
    std::string log;
};

// When the program should be asked to quit.
enum class QuitMoment { loaded, duringTheFill };

// The time of the first log line holding `what`, on the system clock.
std::optional<std::chrono::system_clock::time_point> loggedAt(const std::string& log, const std::string& what)
{
    const auto found = log.find(what);
    if (found == std::string::npos)
        return std::nullopt;
    const auto line = log.rfind('\n', found);
    const std::string stamp = log.substr(line == std::string::npos ? 0 : line + 1, 23);
    std::tm parts{};
    int milliseconds = 0;
    if (std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d.%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &milliseconds) != 7)
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts)) + std::chrono::milliseconds(milliseconds);
}

// A home of its own, offscreen, holding a copy of `library`.
fs::path makeHome(const fs::path& library, const std::string& name)
{
    const fs::path home = bench::scratchFolder() / name;
    for (const char* sub : {"home", "data/glyphora", "config/glyphora", "cache", "runtime", "fonts"})
        fs::create_directories(home / sub);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* companion : {"", "-wal"}) {
        fs::path source = library, target = home / "data" / "glyphora" / "library.sqlite";
        source += companion;
        target += companion;
        if (fs::exists(source))
            fs::copy_file(source, target);
    }
    // Each log line is written at once; no fonts of the system to import.
    std::ofstream(home / "config" / "glyphora" / "preferences.json") << "{\"debug\": true}";
    std::ofstream(home / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (home / "fonts").string()
                                       << "</dir></fontconfig>\n";
    return home;
}

// The program over the library of `home`, once.
ProgramRun startAndQuit(const fs::path& home, QuitMoment moment = QuitMoment::loaded)
{
    fs::remove_all(home / "data" / "glyphora" / "log");
    const std::vector<std::string> environment = {
        "HOME=" + (home / "home").string(),           "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "FONTCONFIG_FILE=" + (home / "fonts.conf").string(),
        "QT_QPA_PLATFORM=offscreen",                  "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (const auto& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    ProgramRun result;
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), STDOUT_FILENO);
            dup2(fileno(sink), STDERR_FILENO);
        }
        char* argv[] = {const_cast<char*>(GLYPHORA_PROGRAM), nullptr};
        execve(GLYPHORA_PROGRAM, argv, envp.data());
        _exit(127);
    }
    const auto done = [moment](const std::string& log) {
        const auto has = [&](const char* what) { return log.find(what) != std::string::npos; };
        if (moment == QuitMoment::duringTheFill)
            return has("Sidebar tags read");
        return has("Synchronizing done") && (!has("Filling the sidebar in steps") || has("Sidebar filled"));
    };
    while (secondsSince(started) < 120) {
        if (done(logText(home / "data"))) {
            result.loaded = secondsSince(started);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(moment == QuitMoment::loaded ? 10 : 1));
    }
    const auto asked = Clock::now();
    const auto askedOnTheWall = std::chrono::system_clock::now();
    kill(child, SIGTERM);
    while (waitpid(child, nullptr, WNOHANG) != child) {
        if (secondsSince(asked) > 60) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.quit = secondsSince(asked);
    result.log = logText(home / "data");
    if (const auto heard = loggedAt(result.log, "App should terminate"))
        result.heard = std::chrono::duration<double>(*heard - askedOnTheWall).count();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::sandbox();
    Logger::setDefault(nullptr, nullptr, nullptr, nullptr, nullptr);
    const fs::path folder = bench::scratchFolder();
    const fs::path made = folder / "made.sqlite";
    makeLibrary(made);
    // The program's own library: migrated, with the tags the program makes.
    const fs::path first = makeHome(made, "first");
    startAndQuit(first);
    const fs::path empty = first / "data" / "glyphora" / "library.sqlite";
    const fs::path backupFile = writeBackup(folder);
    std::printf("backup: %d tags on %d faces, %.1f MB\n", tagCount, faceCount,
                static_cast<double>(fs::file_size(backupFile)) / 1e6);

    for (int run = 0; run < runs; ++run) {
        auto started = Clock::now();
        const TagBackup read = exchange::BackupImporter::readBackupFile(backupFile);
        const double reading = secondsSince(started);

        const fs::path home = makeHome(empty, "program-" + std::to_string(run));
        const fs::path library = home / "data" / "glyphora" / "library.sqlite";
        double restoring = 0;
        {
            DatabaseConfiguration configuration;
            configuration.file = library;
            DatabaseConfiguration::setDefaultConfiguration(configuration);
            exchange::BackupImporter importer(nullptr, nullptr, nullptr);
            started = Clock::now();
            const TagBackup backup = exchange::BackupImporter::readBackupFile(backupFile);
            importer.apply(backup, {Option::restoreTags, Option::removeExistingTags});
            restoring = secondsSince(started);
        }
        const ProgramRun afterRestore = startAndQuit(home);
        const ProgramRun later = startAndQuit(home);
        const ProgramRun duringTheFill = startAndQuit(home, QuitMoment::duringTheFill);
        const auto has = [&](const char* what) { return duringTheFill.log.find(what) != std::string::npos; };
        std::printf("run %d: reading the backup %.2f s (%zu tags) | restoring it %.2f s | first start until loaded "
                    "%.2f s, quit %.2f s | later start until loaded %.2f s, quit %.2f s | SIGTERM %.2f s after the "
                    "start, while the sidebar places its tags: heard after %.0f ms, ended after %.2f s (%s, %s)\n",
                    run, reading, read.tags.size(), restoring, afterRestore.loaded, afterRestore.quit, later.loaded,
                    later.quit, duringTheFill.loaded, duringTheFill.heard * 1000, duringTheFill.quit,
                    has("Stopped filling the sidebar") ? "the fill stopped"
                    : has("Sidebar filled")            ? "the fill had ended"
                                                       : "the fill was not stopped",
                    has("The quit did not end in time") ? "cut off at the quit's deadline" : "an orderly quit");
        std::fflush(stdout);
    }
    return 0;
}
