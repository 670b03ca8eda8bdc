#include "fileops/FilePathFormatter.h"

#include "base/paths/Paths.h"
#include "storage/Database.h"

#include <algorithm>

namespace glyphora {

namespace {

std::vector<std::string> pieces(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? separator : "") + parts[i];
    return text;
}

// Folders of system fonts never lie in a cloud location: no need to ask.
bool isSystemFontPath(const std::string& path)
{
    for (const std::string& prefix : paths::systemFontFolders())
        if (path.starts_with(prefix))
            return true;
    return path.starts_with((paths::dataHome() / "fonts").string() + "/");
}

} // namespace

FilePathFormatter::PathReader FilePathFormatter::storedPaths(std::shared_ptr<Database> db)
{
    return [db = std::move(db)](const ManagedFont& font) -> std::optional<std::string> {
        if (!font.bookmark)
            return std::nullopt;
        if (auto bookmark = db->object(font.bookmark))
            return bookmark->path;
        return std::nullopt;
    };
}

FilePathFormatter::FilePathFormatter(PathReader pathOf, CloudProbe isCloudFolder, RootFinder findRoot)
    : pathOf_(std::move(pathOf)), isCloudFolder_(std::move(isCloudFolder)), findRoot_(std::move(findRoot))
{
}

std::string FilePathFormatter::commonPrefix(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    std::size_t length = paths.front().size();
    for (const auto& path : paths) {
        length = std::min(length, path.size());
        length = std::mismatch(paths.front().begin(), paths.front().begin() + long(length), path.begin()).first -
                 paths.front().begin();
    }
    const std::string common = paths.front().substr(0, length);
    // A path that is the common part itself keeps its file name.
    for (const auto& path : paths)
        if (path == common)
            return common;
    const std::size_t slash = common.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return common.substr(0, slash);
}

std::string FilePathFormatter::displayPath(const std::vector<OutlineRepo::Item>& rows)
{
    std::vector<std::string> paths;
    for (const auto& row : rows)
        if (auto path = pathOf_(row.managed))
            paths.push_back(std::move(*path));
    if (paths.empty())
        return {};
    const bool inCloud = std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return isUbiquitous(row); });
    return components(commonPrefix(paths), paths.front(), inCloud);
}

bool FilePathFormatter::probe(const std::string& folder)
{
    if (auto cached = ubiquitousCache_.find(folder); cached != ubiquitousCache_.end())
        return cached->second;
    const bool answer = isCloudFolder_ ? isCloudFolder_(folder) : false;
    ubiquitousCache_[folder] = answer;
    return answer;
}

bool FilePathFormatter::isUbiquitous(const OutlineRepo::Item& row)
{
    if (row.sourcePath)
        return probe(*row.sourcePath);
    const std::optional<std::string> path = pathOf_(row.managed);
    if (!path || isSystemFontPath(*path))
        return false;
    const std::size_t slash = path->rfind('/');
    return probe(slash == std::string::npos || slash == 0 ? std::string("/") : path->substr(0, slash));
}

std::string FilePathFormatter::plain(const std::string& path) const { return joined(pieces(path), displaySeparator); }

std::string FilePathFormatter::components(const std::string& path, const std::string& sample, bool isUbiquitous)
{
    if (!isUbiquitous)
        return plain(path);
    if (path.empty() || path == "/")
        return {};
    const auto fromRoot = [&](const Root& root) {
        const std::string rest = joined(pieces(std::string_view(path).substr(root.path.size())), displaySeparator);
        return rest.empty() ? root.name : root.name + displaySeparator + rest;
    };
    for (const auto& root : roots_)
        if (path.starts_with(root.path))
            return fromRoot(root);
    const std::optional<Root> found = findRoot_ ? findRoot_(sample) : std::nullopt;
    if (!found)
        return plain(path);
    if (std::none_of(roots_.begin(), roots_.end(), [&](const Root& root) { return root.path == found->path; }))
        roots_.push_back(*found);
    return path.starts_with(found->path) ? fromRoot(*found) : plain(path);
}

} // namespace glyphora
