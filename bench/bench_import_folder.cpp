// Imports a folder of fonts into a fresh library, as a linked folder is
// imported: scan, triage, parallel reading of every face, one store write.
// Prints the faces per second and the peak resident memory, then runs
// fc-scan over the same folder and prints how the two wall times compare.
//
//   bench_import_folder [folder]      (default /usr/share/fonts)

#include "import/DirectoryScanner.h"
#include "import/ImportTag.h"
#include "import/Importer.h"
#include "platform/bookmarks/FileBookmark.h"
#include "storage/BookmarkRelationManager.h"
#include "storage/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/DirRepo.h"

#include "BenchScratch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

extern char** environ;

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Runs fc-scan over the folder, its output thrown away; the wall time in seconds.
double fcScan(const fs::path& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "fc-scan", format = "--format=%{file}\n", path = folder.string();
    char* argv[] = {program.data(), format.data(), path.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "fc-scan", &actions, nullptr, argv, environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return seconds(Clock::now() - start);
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = fs::canonical(argc > 1 ? argv[1] : "/usr/share/fonts");
    bench::sandbox();
    const fs::path& scratch = bench::scratchFolder();

    DatabaseConfiguration configuration;
    configuration.file = scratch / "library.db";
    DatabaseConfiguration::setDefaultConfiguration(configuration);

    // The folder is linked first, as a folder import does before its job.
    {
        BookmarkRepo bookmarks(std::make_shared<BookmarkRelationManager>());
        auto bookmark = bookmarks.makeBookmark(
            folder, FileBookmark::create(folder, creationOptions(BookmarkScope::secureWritable)),
            StorableBookmarkType::importedDirectory, BookmarkScope::secureWritable);
        DirRepo().store({{SanitizedTag(ImportTag::directory(folder.string()), false), bookmark,
                          DirectoryOptions::defaultOptions}});
    }

    const auto start = Clock::now();
    std::vector<PreCandidate> candidates;
    for (auto& url : DirectoryScanner(folder, DirectoryOptions::defaultOptions).scan())
        candidates.push_back({std::move(url), {}, false});
    const auto scanned = Clock::now();
    Importer importer({});
    auto result = importer.import(candidates, nullptr, false, Importer::ImportType::implicit);
    const double importTime = seconds(Clock::now() - start);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fcTime = fcScan(folder);

    std::printf("folder             %s\n", folder.c_str());
    std::printf("files              %zu (scan %.3f s)\n", candidates.size(), seconds(scanned - start));
    std::printf("faces stored       %zu, files failed %zu, duplicates %zu\n", result.newFonts.size(),
                result.failed.size(), result.skipped.size());
    std::printf("import wall time   %.3f s\n", importTime);
    std::printf("faces per second   %.0f\n", result.newFonts.size() / importTime);
    std::printf("peak resident      %.1f MiB\n", usage.ru_maxrss / 1024.0);
    if (fcTime > 0) {
        std::printf("fc-scan wall time  %.3f s\n", fcTime);
        std::printf("import / fc-scan   %.2fx (goal at most 0.5x)\n", importTime / fcTime);
    } else {
        std::printf("fc-scan            not available\n");
    }
    return 0;
}
