#include "locations/FileAccessRequesting.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/Preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

namespace glyphora::fileaccess {

namespace {

fs::path canonicalOrNormal(const fs::path& path)
{
    if (auto canonical = canonicalPath(path))
        return *canonical;
    return path.lexically_normal();
}

// The path's components below the root, as texts.
std::vector<std::string> components(const fs::path& path)
{
    std::vector<std::string> parts;
    for (const auto& part : path.relative_path())
        if (!part.empty())
            parts.push_back(part.string());
    return parts;
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const std::string text = path.string();
    const std::string prefix = folder.string() + "/";
    return text == folder.string() || text.starts_with(prefix);
}

// The home folder or mounted volume a path lies in, as a folder; none when
// it lies in neither.
std::optional<fs::path> containerOf(const fs::path& path)
{
    const std::vector<std::string> parts = components(path);
    if (parts.size() >= 2 && parts[0] == "home")
        return fs::path("/home") / parts[1];
    if (parts.size() >= 3 && parts[0] == "media")
        return fs::path("/media") / parts[1] / parts[2];
    if (parts.size() >= 4 && parts[0] == "run" && parts[1] == "media")
        return fs::path("/run/media") / parts[2] / parts[3];
    return std::nullopt;
}

} // namespace

fs::path accountHomeDirectory()
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

fs::path homeDirectory()
{
    // $HOME is the home the user's session and file manager show; the
    // account's entry may name another folder (a moved or mounted home).
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    return accountHomeDirectory();
}

fs::path startFolder(const StartDir& start)
{
    if (start.kind != StartDir::Kind::last)
        return start.url;
    if (auto remembered = Preferences::shared().optionalString(Preferences::directoryPath()); remembered && !remembered->empty())
        return *remembered;
    return homeDirectory();
}

void rememberChoice(const StartDir& start, const std::vector<fs::path>& chosen)
{
    if (start.kind == StartDir::Kind::last && !chosen.empty())
        Preferences::shared().set(std::optional<std::string>(chosen.front().string()), Preferences::directoryPath());
}

std::optional<fs::path> targetDirectory(const std::vector<fs::path>& urls)
{
    if (urls.empty())
        return std::nullopt;
    if (urls.size() == 1) {
        const fs::path path = canonicalOrNormal(urls.front());
        std::error_code ignored;
        if (fs::is_directory(path, ignored))
            return path;
        return path.has_parent_path() ? path.parent_path() : fs::path("/");
    }
    const std::optional<fs::path> container = containerOf(canonicalOrNormal(urls.front()));
    if (!container)
        return fs::path("/");
    for (const auto& url : urls)
        if (!isInside(canonicalOrNormal(url), *container))
            return fs::path("/");
    return container;
}

MatchResult matches(const std::vector<fs::path>& selected, const fs::path& target, FileAccessing* accessor)
{
    MatchResult result;
    result.chosen = selected;
    if (selected.empty()) {
        result.error = RequestAccessError::userCanceled;
        return result;
    }
    if (accessor)
        accessor->markAccessed(selected);
    const bool covered = std::any_of(selected.begin(), selected.end(), [&](const fs::path& folder) {
        return relationship(folder, target, /*directoryItselfMatches*/ true);
    });
    if (covered)
        result.granted = selected;
    else
        result.error = RequestAccessError::targetMismatch;
    if (accessor)
        accessor->stopAccessing(selected);
    return result;
}

std::vector<fs::path> allowedURLs(const std::optional<fs::path>& target)
{
    if (!target)
        return {};
    std::error_code ignored;
    if (fs::exists(*target, ignored))
        return {*target};
    std::vector<fs::path> allowed;
    ParentDirectories parents(*target);
    while (auto parent = parents.next())
        allowed.push_back(*parent);
    allowed.push_back(*target);
    return allowed;
}

} // namespace glyphora::fileaccess
