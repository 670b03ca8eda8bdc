// Exports font files into a fresh folder as the export menu does (bookmarks
// resolved, free names planned, every file copied with O_EXCL), then copies
// exactly the same files with cp into another fresh folder, in the same run.
// Prints every run and the medians; the export should take at most 1.5 times
// as long as cp.
//
//   bench_font_export [folder] [--files N] [--runs N]
//
// folder   default /usr/share/fonts: its font files, taken in path order (and
//          again from the first when there are fewer than N), linked into a
//          scratch folder under numbered names so that every name is distinct
// --files  default 1000
// --runs   default 7 (after one run that warms the file cache, not counted)

#include "fileops/FontExporter.h"
#include "locations/BookmarkManager.h"
#include "platform/facilities/bookmarks/FileBookmark.h"
#include "storage/ManagedBookmark.h"

#include "BenchScratch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

using namespace glyphora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// N files under distinct names in the scratch folder: hard links to the
// folder's font files (copies where a link cannot be made).
std::vector<fs::path> fontFiles(const fs::path& folder, std::size_t count)
{
    static const std::set<std::string> extensions{".ttf", ".otf", ".ttc", ".otc", ".pfb", ".woff", ".woff2"};
    std::vector<fs::path> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        std::string extension = entry.path().extension().string();
        std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (extensions.contains(extension))
            all.push_back(entry.path());
    }
    if (all.empty()) {
        std::fprintf(stderr, "no font files under %s\n", folder.c_str());
        std::exit(1);
    }
    std::ranges::sort(all);
    const fs::path sources = bench::scratchFolder() / "sources";
    fs::create_directories(sources);
    std::vector<fs::path> chosen;
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path& original = all[i % all.size()];
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%05zu-", i);
        const fs::path file = sources / (prefix + original.filename().string());
        std::error_code linkError;
        fs::create_hard_link(original, file, linkError);
        if (linkError)
            fs::copy_file(original, file);
        chosen.push_back(file);
    }
    return chosen;
}

double runCp(const std::vector<fs::path>& files, const fs::path& destination)
{
    std::vector<std::string> arguments{"cp", "--"};
    for (const auto& file : files)
        arguments.push_back(file.string());
    arguments.push_back(destination.string());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run cp\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cp failed\n");
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    bench::sandbox();
    fs::path folder = "/usr/share/fonts";
    std::size_t count = 1000;
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--files") && i + 1 < argc)
            count = std::strtoul(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            folder = argv[i];
    }

    const std::vector<fs::path> files = fontFiles(folder, count);
    std::vector<ManagedBookmark> records;
    std::uintmax_t bytes = 0;
    for (const auto& file : files) {
        ManagedBookmark record;
        record.id = file.string();
        record.path = file.string();
        record.setStorableType(StorableBookmarkType::implicitlyImportedFile);
        record.data = FileBookmark::create(file);
        records.push_back(std::move(record));
        bytes += fs::file_size(file);
    }
    std::printf("%zu files, %.1f MB\n", files.size(), double(bytes) / 1e6);

    auto bookmarker = std::make_shared<Bookmarker>(BookmarkCreator(), BookmarkResolver(), FileAccessor::shared(),
                                                   ExtendedSandboxProtector::shared());
    std::vector<double> exports, copies;
    for (int run = 0; run <= runs; ++run) {
        const fs::path exported = bench::scratchFolder() / ("export-" + std::to_string(run));
        const fs::path copied = bench::scratchFolder() / ("cp-" + std::to_string(run));
        fs::create_directories(copied);
        // Alternate the order, so that neither side always runs second.
        const auto exportRun = [&] {
            FontExporter exporter(std::make_shared<FileRelationManager>(),
                                  std::make_shared<FontExporter::FileManaging>(),
                                  BookmarkManager(bookmarker, nullptr, nullptr, true));
            const auto start = Clock::now();
            const auto result = exporter.exportBookmarks(records, exported, nullptr);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (result.exported.size() != files.size() || !result.failures.empty()) {
                std::fprintf(stderr, "export copied %zu of %zu files, %zu failures\n", result.exported.size(),
                             files.size(), result.failures.size());
                std::exit(1);
            }
            return seconds;
        };
        double exportSeconds = 0, cpSeconds = 0;
        if (run % 2) {
            cpSeconds = runCp(files, copied);
            exportSeconds = exportRun();
        } else {
            exportSeconds = exportRun();
            cpSeconds = runCp(files, copied);
        }
        fs::remove_all(exported);
        fs::remove_all(copied);
        if (run == 0)
            continue;
        exports.push_back(exportSeconds);
        copies.push_back(cpSeconds);
        std::printf("run %d: export %.1f ms, cp %.1f ms, ratio %.2f\n", run, exportSeconds * 1e3, cpSeconds * 1e3,
                    exportSeconds / cpSeconds);
    }
    const double ratio = median(exports) / median(copies);
    std::printf("median: export %.1f ms, cp %.1f ms, ratio %.2f (limit 1.5)\n", median(exports) * 1e3,
                median(copies) * 1e3, ratio);
    return ratio <= 1.5 ? 0 : 2;
}
