// Reads what the importer stores about every face under a folder, on one
// thread, and prints faces per second; then runs fontconfig's own scanner,
// fc-scan, over the same folder and prints how our time compares with its.
//
//     bench_font_metadata [folder]        (default /usr/share/fonts)
//
// `scripts/bootstrap bench` installs the font families it is measured on
// (Noto, DejaVu, Liberation, Cantarell and the URW base 35, whose Type 1
// faces are the slowest to open).
//
// The files are read once beforehand, so that both passes find them in the
// page cache.

#include "parsing/FontDataExtractor.h"
#include "parsing/GlyphMeasurer.h"
#include "platform/facilities/fonts/FontFace.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Where the answers go, so that the reads are not optimised away.
volatile std::size_t keep = 0;

std::vector<fs::path> filesUnder(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(it->path());
    }
    return files;
}

std::size_t readAll(const std::vector<fs::path>& files)
{
    std::size_t bytes = 0;
    std::vector<char> buffer(1 << 16);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            bytes += static_cast<std::size_t>(in.gcount());
    }
    return bytes;
}

// What the importer reads of one face.
std::size_t readFace(const glyphora::FontDataExtractor& face)
{
    std::size_t sink = 0;
    sink += face.postScriptName().size() + face.displayName().size() + face.familyName().size();
    sink += face.localizedDisplayName().has_value() + face.localizedFamilyName().has_value();
    sink += face.subFamilyName().has_value() + face.localizedSubFamilyName().has_value();
    sink += face.manufacturer().has_value() + face.designer().has_value() + face.version().has_value();
    sink += static_cast<std::size_t>(face.digest() ^ face.digest2());
    sink += static_cast<std::size_t>(face.weight() + face.width() + face.slant() + face.neutral());
    sink += face.info().features ? face.info().features->size() : 0;
    sink += face.languageKeys().size() + face.variationAxes().size();
    // The importer stores the x-height ratio beside the extractor's answers.
    sink += static_cast<std::size_t>(glyphora::GlyphMeasurer::xRatio(face.font()) * 1000);
    return sink;
}

struct Pass {
    std::size_t faces = 0;
    std::size_t unreadable = 0;
    double seconds = 0;
    std::size_t sink = 0;
};

Pass extractAll(const std::vector<fs::path>& files)
{
    Pass pass;
    const auto start = Clock::now();
    for (const fs::path& file : files) {
        // Face 0 tells how many faces the file holds.
        int count = 1;
        for (int index = 0; index < count; ++index) {
            try {
                auto font = std::make_shared<const glyphora::FontFace>(file, index);
                if (index == 0)
                    count = font->fileFaceCount();
                glyphora::FontDataExtractor face(std::move(font));
                pass.sink += readFace(face);
                ++pass.faces;
            } catch (const std::exception&) {
                ++pass.unreadable;
            }
        }
    }
    pass.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return pass;
}

struct ScanPass {
    std::size_t faces = 0;
    double seconds = -1;  // negative when fc-scan could not run
};

// fc-scan over the folder with a one-line output per face (its file name),
// so that writing its patterns costs it as little as possible; run directly,
// not through a shell. The lines are counted, to show that both passes read
// the same faces.
ScanPass timeFcScan(const fs::path& folder)
{
    ScanPass pass;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return pass;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "fc-scan";
    std::string format = "--format=%{file}\n";
    std::string target = folder.string();
    char* argv[] = {program.data(), format.data(), target.data(), nullptr};

    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "fc-scan", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return pass;
    }
    std::size_t lines = 0;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (ssize_t index = 0; index < got; ++index)
            lines += buffer[index] == '\n';
    }
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return pass;
    pass.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    pass.faces = lines;
    return pass;
}

} // namespace

int main(int argc, char** argv)
{
    // What the extractor logs about damaged fonts goes to a scratch folder,
    // not to the user's own log.
    std::string scratch = (fs::temp_directory_path() / "glyphora-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 2;
    }
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    struct RemoveScratch {
        fs::path path;
        ~RemoveScratch()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeScratch{scratch};

    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("/usr/share/fonts");
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "not a folder: %s\n", folder.c_str());
        return 2;
    }
    const std::vector<fs::path> files = filesUnder(folder);
    const std::size_t bytes = readAll(files);
    std::printf("font metadata: %zu files (%.1f MB) under %s\n", files.size(), bytes / 1e6, folder.c_str());

    const Pass ours = extractAll(files);
    keep = ours.sink;
    std::printf("  extractor: %zu faces in %.3f s = %.0f faces/s (%zu files or faces not read)\n", ours.faces,
                ours.seconds, ours.seconds > 0 ? ours.faces / ours.seconds : 0.0, ours.unreadable);

    const ScanPass fcScan = timeFcScan(folder);
    if (fcScan.seconds <= 0) {
        std::printf("  fc-scan: could not run\n");
        return 1;
    }
    std::printf("  fc-scan:   %zu faces in %.3f s = %.0f faces/s\n", fcScan.faces, fcScan.seconds,
                fcScan.faces / fcScan.seconds);
    std::printf("  ratio extractor / fc-scan: %.2fx (goal: at most 1.00x)\n", ours.seconds / fcScan.seconds);
    return 0;
}
