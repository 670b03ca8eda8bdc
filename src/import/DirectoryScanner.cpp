#include "import/DirectoryScanner.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "import/FileProblem.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using FileID = std::pair<dev_t, ino_t>;

bool isHidden(const fs::path& path)
{
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

void warn(const std::string& problem, const fs::path& path)
{
    Support::logger().warning({"File error: " + problem, path.string()});
}

void warn(const std::error_code& error, const fs::path& path) { warn(error.message(), path); }

} // namespace

std::vector<fs::path> DirectoryScanner::scan()
{
    auto& logger = Support::logger();
    logger.debug({"Scanning...", directory_.string()});
    auto files = fetch();
    logger.debug({"Scanning done!", directory_.string()});
    return files;
}

std::vector<fs::path> DirectoryScanner::fetch()
{
    const bool recursive = options_.contains(DirectoryOptions::recursive);
    const bool skipsHidden = options_.contains(DirectoryOptions::skipHidden);

    std::vector<fs::path> files;
    std::error_code error;
    struct stat rootInfo{};
    const fs::path root = fs::canonical(directory_, error);
    if (error || ::stat(directory_.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode)) {
        Support::logger().error({"Can't create directory enumerator", directory_.string(),
                                 error ? error.message() : std::error_code(errno, std::generic_category()).message()});
        return files;
    }
    std::set<FileID> visited{{rootInfo.st_dev, rootInfo.st_ino}};

    // Depth first: a subfolder is walked where it is met, its entries before
    // the rest of its parent's.
    // Folders reached through links are walked last, so that a folder that is
    // also reachable directly is listed under its own path.
    std::vector<fs::directory_iterator> stack;
    std::vector<fs::path> linkedFolders;
    stack.emplace_back(directory_, error);
    if (error) {
        Support::logger().error({"Can't create directory enumerator", directory_.string(), error.message()});
        return {};
    }
    // A folder that cannot be listed is logged and left out.
    auto enter = [&](const fs::path& folder) {
        fs::directory_iterator sub(folder, error);
        if (error) {
            warn(error, folder);
            error.clear();
            return;
        }
        stack.push_back(std::move(sub));
    };
    while (!stack.empty() || !linkedFolders.empty()) {
        if (stack.empty()) {
            const fs::path path = linkedFolders.front();
            linkedFolders.erase(linkedFolders.begin());
            struct stat info{};
            if (::stat(path.c_str(), &info) != 0 || !visited.insert({info.st_dev, info.st_ino}).second)
                continue;
            enter(path);
            continue;
        }
        auto& it = stack.back();
        if (it == fs::directory_iterator()) {
            stack.pop_back();
            continue;
        }
        const fs::path path = it->path();
        it.increment(error);
        if (error) {
            warn(error, path.parent_path());
            stack.pop_back();
            error.clear();
        }
        if (skipsHidden && isHidden(path))
            continue;

        struct stat info{};
        if (::stat(path.c_str(), &info) != 0) {
            // Say what the entry is: a dangling link, a link loop, a folder
            // on the way that may not be searched.
            const std::error_code error(errno, std::generic_category());
            const std::optional<FileProblem> problem = FileProblem::of(path);
            warn(problem ? problem->reason : error.message(), path);
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            files.push_back(path);
            continue;
        }
        if (!S_ISDIR(info.st_mode) || !recursive)
            continue;
        struct stat linkInfo{};
        if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
            // Only a link that stays inside the location is followed.
            if (relationship(root, path, true))
                linkedFolders.push_back(path);
            continue;
        }
        if (!visited.insert({info.st_dev, info.st_ino}).second)
            continue; // walked already, through a link met earlier
        enter(path);
    }
    return files;
}

} // namespace glyphora
