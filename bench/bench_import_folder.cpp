// Imports a folder of fonts into a fresh library, as a linked folder is
// imported: scan, triage, parallel reading of every face, one store write.
// Each run then hands fc-scan exactly the files that the import read (the
// files of a kind it imports; the others it turns away unread) and compares
// the wall times and the faces each side found. Prints every run, where the
// import's time went, and the medians.
//
// Then a large import: a folder of 10,000 faces (the files the first run read,
// hard-linked again and again) imported into a library of 100,000 faces made
// as imports fill one (bench/ImportRuns.h), and, as its reference in the same
// run, into an empty library.
//
// The machine's load average is printed beside the figures: the import reads
// on every core, so other work on the machine shows in its times.
//
//   bench_import_folder [folder] [--runs N] [--large-runs N] [--library PATH]
//
// folder        default /usr/share/fonts
// --runs        how many runs, each into a fresh library (default 5)
// --large-runs  how many runs of the large import (default 3; 0 leaves it out)
// --library     keep the last run's library at PATH (which must not exist),
//               e.g. to compare what two builds store (bench/compare-libraries)

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "import/DirectoryScanner.h"
#include "import/ImportTag.h"
#include "import/ImportTimings.h"
#include "import/Importer.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/dispatch/ConcurrentRun.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"

#include "BenchScratch.h"
#include "ImportRuns.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Stage = ImportTimings::Stage;

namespace {

double seconds(std::chrono::nanoseconds duration) { return std::chrono::duration<double>(duration).count(); }

double processCpuSeconds()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One face as fc-scan lists it: the file and the face's index in it.
struct ScannedFace {
    std::string file;
    long index = 0;
    std::string postScriptName;
};

struct FcScan {
    double seconds = -1; // below 0 when fc-scan could not run
    std::vector<ScannedFace> faces;
};

// Runs fc-scan over `files`, as few runs as the argument list allows, one
// after the other; the wall time of all of them and the faces they list.
FcScan fcScan(const std::vector<fs::path>& files)
{
    // Half the kernel's limit leaves room for the environment.
    const std::size_t budget = std::max<long>(sysconf(_SC_ARG_MAX), 65536) / 2;
    std::vector<std::vector<std::string>> batches;
    std::size_t used = budget;
    for (const auto& file : files) {
        const std::size_t size = file.native().size() + 1 + sizeof(char*);
        if (used + size > budget) {
            batches.emplace_back();
            used = 0;
        }
        batches.back().push_back(file.native());
        used += size;
    }

    FcScan scan;
    std::string output;
    const auto start = Clock::now();
    for (auto& batch : batches) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        std::string program = "fc-scan", format = "--format=%{file}\t%{index}\t%{postscriptname}\n";
        std::vector<char*> argv{program.data(), format.data()};
        for (auto& file : batch)
            argv.push_back(file.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "fc-scan", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0) {
            close(pipeEnds[0]);
            return {};
        }
        char buffer[65536];
        for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                break;
            output.append(buffer, static_cast<std::size_t>(count));
        }
        close(pipeEnds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
    }
    scan.seconds = seconds(Clock::now() - start);

    // A variable font is listed once per named instance too, with the
    // instance in the upper bits of the index; the import stores the face.
    std::set<std::pair<std::string, long>> seen;
    std::size_t from = 0;
    while (from < output.size()) {
        std::size_t end = output.find('\n', from);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(from, end - from);
        from = end + 1;
        const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos)
            continue;
        ScannedFace face{line.substr(0, tab1), std::strtol(line.c_str() + tab1 + 1, nullptr, 10) & 0xFFFF,
                         line.substr(tab2 + 1)};
        if (seen.insert({face.file, face.index}).second)
            scan.faces.push_back(std::move(face));
    }
    return scan;
}

struct Run {
    std::size_t files = 0;     // found by the scan
    std::size_t readFiles = 0; // of a kind the import reads
    std::size_t faces = 0, failed = 0, duplicates = 0;
    double wall = 0, cpu = 0, scan = 0;
    long faults = 0, waits = 0; // page faults, and the times a thread waited
    ImportTimings timings;
    double fcWall = -1;
    std::size_t fcFaces = 0;
    std::map<std::string, std::size_t> facesOfFile; // as fc-scan lists them
    std::vector<std::string> differences;
    std::vector<std::string> notLoaded; // "file: reason" of each file or face read but not stored
    double load = 0; // the load average over the last minute, when the run began
};

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void printLoad(const char* when)
{
    double load[3] = {-1, -1, -1};
    getloadavg(load, 3);
    std::printf("load average %s: %.2f %.2f %.2f (1, 5, 15 min) on %u cores\n", when, load[0], load[1], load[2],
                std::thread::hardware_concurrency());
}

void link(const fs::path& folder)
{
    BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>());
    auto bookmark = bookmarks.makeBookmark(
        folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
        StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
    DirRepo().store({{SanitizedTag(ImportTag::directory(folder.string()), false), bookmark,
                      DirectoryOptions::defaultOptions}});
}

void importOnce(const fs::path& folder, const fs::path& library, Run& run, bool withFcScan = true)
{
    run.load = loadAverage();
    DatabaseConfiguration configuration;
    configuration.file = library;
    DatabaseConfiguration::setDefaultConfiguration(configuration);
    // The program keeps its library open all along (its views read it), so
    // that the import's own connection closes without folding the log into
    // the file; this one does the same here.
    const auto open = Database::open();
    // The folder is linked first, as a folder import does before its job.
    link(folder);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double cpuStart = processCpuSeconds();
    const auto start = Clock::now();
    std::vector<PreCandidate> candidates;
    for (auto& url : DirectoryScanner(folder, DirectoryOptions::defaultOptions).scan())
        candidates.push_back({std::move(url), {}, false});
    run.scan = seconds(Clock::now() - start);
    Importer::ImportResult result;
    {
        Importer importer({});
        importer.setTimings(&run.timings);
        result = importer.import(candidates, nullptr, false, Importer::ImportType::implicit);
    }
    run.wall = seconds(Clock::now() - start);
    run.cpu = processCpuSeconds() - cpuStart;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    run.faults = after.ru_minflt + after.ru_majflt - before.ru_minflt - before.ru_majflt;
    run.waits = after.ru_nvcsw - before.ru_nvcsw;

    // The program's main loop takes the run's change notices as they come;
    // here they are taken after the run, outside its time.
    while (drainMainQueue() > 0) {
    }

    run.files = candidates.size();
    run.faces = result.newFonts.size();
    run.failed = result.failed.size();
    run.duplicates = result.skipped.size();

    // The files the import read: all but those it turned away by their kind.
    std::set<fs::path> unread;
    for (const auto& error : result.loadErrors) {
        if (error.error == Importer::LoadError::ErrorType::noFontType)
            unread.insert(error.url);
        else
            run.notLoaded.push_back(error.url.string() + (error.face ? "#" + std::to_string(*error.face) : "") + ": "
                                    + error.reason);
    }
    std::vector<fs::path> read;
    for (const auto& candidate : candidates)
        if (!unread.contains(candidate.url))
            read.push_back(candidate.url);
    run.readFiles = read.size();
    if (!withFcScan)
        return;

    const FcScan scan = read.empty() ? FcScan{} : fcScan(read);
    run.fcWall = scan.seconds;
    run.fcFaces = scan.faces.size();

    // The faces each side found, by PostScript name.
    std::multiset<std::string> stored;
    for (const auto& font : result.newFonts)
        stored.insert(font.name);
    std::map<std::string, std::string> fileOf;
    std::multiset<std::string> scanned;
    for (const auto& face : scan.faces) {
        ++run.facesOfFile[face.file];
        scanned.insert(face.postScriptName);
        fileOf.emplace(face.postScriptName, face.file + " #" + std::to_string(face.index));
    }
    std::vector<std::string> onlyStored, onlyScanned;
    std::ranges::set_difference(stored, scanned, std::back_inserter(onlyStored));
    std::ranges::set_difference(scanned, stored, std::back_inserter(onlyScanned));
    for (const auto& name : onlyStored)
        run.differences.push_back("only the import: " + name);
    for (const auto& name : onlyScanned)
        run.differences.push_back("only fc-scan:    " + name + " (" + fileOf[name] + ")");
}

double total(const Run& run, Stage stage) { return seconds(run.timings.total(stage).time); }

// The run's thread waiting for the store write: the write before and after
// the reading, and the batches it stored while files were still being read.
double storeWrite(const Run& run)
{
    return total(run, Stage::store) - total(run, Stage::loading) + total(run, Stage::storedWhileLoading);
}

// The part of the store write that the reading of the files does not cover,
// which alone adds to the import's wall time: the write's span less the span
// from the first new file's reading to the last one's end, where the files
// are read inside the write (new files are stored while later ones are
// read); all of the write where they are read before it.
double storeBeyondReading(const Run& run)
{
    const auto store = run.timings.total(Stage::store), reading = run.timings.total(Stage::reading);
    if (reading.count == 0 || reading.first < store.first || reading.last > store.last)
        return storeWrite(run);
    return seconds(store.span() - reading.span());
}

// A folder of at least `faces` faces: the files of `facesOfFile` (in their
// order, again and again), each copy in a folder of its own. Hard links cost
// no space; where the file system refuses one, a symbolic link stands in.
std::size_t makeLargeFolder(const fs::path& folder, const std::map<std::string, std::size_t>& facesOfFile,
                            std::size_t faces, bool& symbolic)
{
    std::size_t made = 0;
    for (int copy = 0; made < faces && !facesOfFile.empty(); ++copy) {
        const fs::path into = folder / ("copy" + std::to_string(copy));
        fs::create_directories(into);
        int n = 0;
        for (const auto& [file, count] : facesOfFile) {
            if (made >= faces)
                break;
            const fs::path link = into / (std::to_string(n++) + "-" + fs::path(file).filename().string());
            std::error_code error;
            fs::create_hard_link(file, link, error);
            if (error) {
                fs::create_symlink(file, link);
                symbolic = true;
            }
            made += count;
        }
    }
    return made;
}

struct LargeRun {
    Run empty, large;
};

void printLarge(const std::vector<LargeRun>& runs, std::size_t libraryFaces)
{
    std::printf("\n%-28s %7s %7s %7s %7s %7s %6s %8s %7s\n", "", "import", "store", "share", "beyond", "share",
                "load", "faces", "faces/s");
    std::vector<double> columns[2][5];
    const auto label = [&](const std::string& run, int which) {
        return run + (which ? " into " + std::to_string(libraryFaces) + " faces" : " into an empty library");
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        for (int which = 0; which < 2; ++which) {
            const Run& run = which ? runs[i].large : runs[i].empty;
            const double store = storeWrite(run), beyond = storeBeyondReading(run);
            std::printf("%-28s %7.3f %7.3f %6.0f%% %7.3f %6.0f%% %6.2f %8zu %7.0f\n",
                        label(std::to_string(i + 1), which).c_str(), run.wall, store, 100 * store / run.wall, beyond,
                        100 * beyond / run.wall, run.load, run.faces, run.faces / run.wall);
            columns[which][0].push_back(run.wall);
            columns[which][1].push_back(store);
            columns[which][2].push_back(store / run.wall);
            columns[which][3].push_back(beyond);
            columns[which][4].push_back(beyond / run.wall);
        }
    }
    for (int which = 0; which < 2; ++which) {
        const double wall = median(columns[which][0]);
        std::printf("%-28s %7.3f %7.3f %6.0f%% %7.3f %6.0f%% %6s %8zu %7.0f\n", label("med", which).c_str(), wall,
                    median(columns[which][1]), 100 * median(columns[which][2]), median(columns[which][3]),
                    100 * median(columns[which][4]), "", runs.front().empty.faces, runs.front().empty.faces / wall);
    }
}

} // namespace

int main(int argc, char** argv)
{
    fs::path folder = "/usr/share/fonts";
    std::optional<fs::path> keep;
    int runs = 5, largeRuns = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--large-runs" && i + 1 < argc) {
            largeRuns = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--library" && i + 1 < argc) {
            keep = fs::absolute(argv[++i]);
        } else if (!argument.starts_with("--")) {
            folder = argument;
        } else {
            std::fprintf(stderr, "usage: %s [folder] [--runs N] [--large-runs N] [--library PATH]\n", argv[0]);
            return 2;
        }
    }
    if (keep && fs::exists(*keep)) {
        std::fprintf(stderr, "%s exists already\n", keep->c_str());
        return 2;
    }
    folder = fs::canonical(folder);
    bench::sandbox();
    const fs::path& scratch = bench::scratchFolder();
    // The program makes its logger when it starts, not in its first import.
    Support::logger();

    printLoad("before the runs");
    std::vector<Run> results(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const bool last = i + 1 == runs;
        importOnce(folder, last && keep ? *keep : scratch / ("library-" + std::to_string(i) + ".db"),
                   results[static_cast<std::size_t>(i)]);
    }

    const Run& first = results.front();
    std::printf("folder        %s\n", folder.c_str());
    std::printf("files         %zu found, %zu of them read by the import and handed to fc-scan\n", first.files,
                first.readFiles);
    std::printf("faces         %zu stored, files failed %zu, duplicates %zu; fc-scan %zu faces\n", first.faces,
                first.failed, first.duplicates, first.fcFaces);
    std::printf("cores         %u, %zu of them usable; import pool %zu threads and the run's thread\n",
                std::thread::hardware_concurrency(), ConcurrentRun::usableCoreCount(),
                ConcurrentRun::poolThreadCount());
    std::printf("\nSeconds of wall time; the per-file stages are summed over the threads that read the files.\n"
                "\"reading\" and \"store\" split the run's thread: reading files, and writing the store (every\n"
                "phase of the write, also the batches written while later files are read; \"share\" is that\n"
                "time over the import's). \"beyond\" is the part of the write that the reading does not cover:\n"
                "the write's span less the span from the first file's reading to the last one's end; only it\n"
                "lengthens the import, and \"share\" beside it is its part of the import. \"faults\" counts the\n"
                "import's page faults, \"waits\" the times one of its threads gave up its core to wait (for a\n"
                "lock, a page, a disk write).\n\n");
    std::printf("run  import    cpu  cores  fc-scan  ratio |  scan triage reading  store share beyond share |"
                " per file: read   open  check  langs | faults  waits  load\n");

    // The figures of each run, a row each, in the columns of the heading.
    std::vector<std::vector<double>> rows;
    for (const Run& run : results) {
        // The batches stored while files are read hold up the reading on the
        // run's thread; the rest of the store write comes before or after it.
        const double whileLoading = total(run, Stage::storedWhileLoading);
        const double loading = total(run, Stage::loading);
        rows.push_back({run.wall, run.cpu, run.cpu / run.wall, run.fcWall, run.fcWall > 0 ? run.wall / run.fcWall : 0,
                        run.scan, total(run, Stage::triage), loading - whileLoading, storeWrite(run),
                        100 * storeWrite(run) / run.wall, storeBeyondReading(run),
                        100 * storeBeyondReading(run) / run.wall, total(run, Stage::reading),
                        total(run, Stage::opening), total(run, Stage::checking),
                        total(run, Stage::languages), double(run.faults), double(run.waits), run.load});
    }
    auto print = [](const std::string& label, const std::vector<double>& v) {
        std::printf("%3s %7.3f %6.3f %6.2f %8.3f %5.2fx | %5.3f %6.3f %7.3f %6.3f %4.0f%% %6.3f %4.0f%% |"
                    "       %6.3f %6.3f %6.3f %6.3f | %6.0f %6.0f %5.2f\n",
                    label.c_str(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                    v[13], v[14], v[15], v[16], v[17], v[18]);
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        print(std::to_string(i + 1), rows[i]);
    std::vector<double> medians;
    for (std::size_t column = 0; column < rows.front().size(); ++column) {
        std::vector<double> values;
        for (const auto& row : rows)
            values.push_back(row[column]);
        medians.push_back(median(std::move(values)));
    }
    print("med", medians);
    const double medianRatio = medians[4], medianWall = medians[0];
    std::printf("\nimport / fc-scan on the same files: %.2fx median (goal at most 0.5x)\n", medianRatio);
    std::printf("store write / import: %.0f%% median, every phase of the write; %.0f%% median, the part the\n"
                "reading does not cover (goal at most a third)\n",
                medians[9], medians[11]);
    std::printf("faces per second %.0f (median)\n", first.faces / medianWall);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident %.1f MiB\n", usage.ru_maxrss / 1024.0);

    bool agree = true;
    for (const auto& run : results)
        agree = agree && run.differences.empty() && run.faces == run.fcFaces && run.fcWall >= 0;
    if (first.readFiles == 0) {
        std::printf("no font file to compare\n");
    } else if (first.fcWall < 0) {
        std::printf("fc-scan could not run\n");
    } else if (agree) {
        std::printf("faces agree: the import stored every face fc-scan lists, by PostScript name\n");
    } else {
        std::printf("faces differ (import %zu, fc-scan %zu):\n", first.faces, first.fcFaces);
        for (const auto& line : first.differences)
            std::printf("  %s\n", line.c_str());
    }
    if (!first.notLoaded.empty()) {
        std::printf("read but not stored (damaged or unreadable):\n");
        for (const auto& line : first.notLoaded)
            std::printf("  %s\n", line.c_str());
    }
    printLoad("after the runs");

    if (largeRuns == 0 || first.facesOfFile.empty())
        return 0;
    const fs::path largeFolder = scratch / "large";
    bool symbolic = false;
    const std::size_t largeFaces = makeLargeFolder(largeFolder, first.facesOfFile, bench::facesPerRun, symbolic);
    constexpr int libraryRuns = 10;
    const std::size_t libraryFaces = std::size_t(libraryRuns) * bench::facesPerRun;
    std::printf("\nA folder of %zu faces (the files above, %s again and again) imported into a library\n"
                "of %zu faces (made as imports fill one, in runs of %d) and, in the same run, into an empty\n"
                "library. \"store\" is the run's thread writing the store, \"beyond\" the part of the write\n"
                "that the reading does not cover, each \"share\" its part of the import.\n",
                largeFaces, symbolic ? "linked" : "hard-linked", libraryFaces, bench::facesPerRun);
    const fs::path base = scratch / "library-100k.db";
    const auto made = Clock::now();
    bench::makeLibrary(base, libraryRuns);
    std::printf("library of %zu faces made in %.1f s (%d store writes of %d faces)\n", libraryFaces,
                seconds(Clock::now() - made), libraryRuns, bench::facesPerRun);
    printLoad("before the large runs");
    std::vector<LargeRun> large(static_cast<std::size_t>(largeRuns));
    for (int i = 0; i < largeRuns; ++i) {
        const std::string n = std::to_string(i);
        const fs::path empty = scratch / ("large-empty-" + n + ".db"), full = scratch / ("large-full-" + n + ".db");
        importOnce(largeFolder, empty, large[std::size_t(i)].empty, false);
        fs::copy_file(base, full);
        importOnce(largeFolder, full, large[std::size_t(i)].large, false);
        std::error_code ignored;
        for (const auto& used : {empty, full})
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::remove(used.string() + suffix, ignored);
    }
    printLarge(large, libraryFaces);
    printLoad("after the large runs");
    return 0;
}
