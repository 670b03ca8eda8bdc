#include "foundation/FileSystemHelpers.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// The immutable flag through the file's inode flags, for file systems that do
// not report it with statx. The file must be opened for this, so an
// unreadable file reads as not immutable.
bool immutableByInodeFlags(const fs::path& path, unsigned mode)
{
    if (!S_ISREG(mode) && !S_ISDIR(mode))
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
    ::close(fd);
    return immutable;
}

// A byte that can continue a file name next to the home folder's path, so
// that the path there is part of a longer name ("/home/al" in "/home/alice").
bool continuesName(char byte)
{
    auto value = static_cast<unsigned char>(byte);
    return std::isalnum(value) || byte == '.' || byte == '_' || byte == '-' || value >= 0x80;
}

std::string userHome()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Sorts the items by their texts in a file manager's order, starting from
// byte order so that texts the collation finds equal ("Fonts", "fonts") keep
// a fixed place.
template <typename Item, typename TextOf>
void sortLikeFileManager(std::vector<Item>& items, TextOf textOf)
{
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return textOf(a) < textOf(b); });
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return localizedStandardCompare(textOf(a), textOf(b)) < 0; });
}

} // namespace

std::string abbreviatingHome(std::string_view text, std::string_view home)
{
    while (home.size() > 1 && home.back() == '/')
        home.remove_suffix(1);
    if (home.size() < 2 || home.front() != '/')
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(home); at != std::string_view::npos; at = text.find(home, at + 1)) {
        const std::size_t end = at + home.size();
        if (at > 0 && continuesName(text[at - 1]))
            continue;
        if (end < text.size() && continuesName(text[end]))
            continue;
        result.append(text.substr(copied, at - copied));
        result += '~';
        copied = end;
        at = end - 1;
    }
    result.append(text.substr(copied));
    return result;
}

std::string abbreviatingHome(std::string_view text) { return abbreviatingHome(text, userHome()); }

std::string permissionInfo(const fs::path& path)
{
    struct stat target {};
    if (path.empty() || ::stat(path.c_str(), &target) != 0)
        return "?";

    std::string info;
    info += ::access(path.c_str(), R_OK) == 0 ? 'R' : '-';
    info += ::access(path.c_str(), W_OK) == 0 ? 'W' : '-';

    // The attributes of the item itself: a link is described, not its target.
    struct statx attributes {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE, &attributes) != 0) {
        info += "- ?";
        return info;
    }
    bool immutable = (attributes.stx_attributes_mask & STATX_ATTR_IMMUTABLE)
        ? (attributes.stx_attributes & STATX_ATTR_IMMUTABLE) != 0
        : immutableByInodeFlags(path, attributes.stx_mode);
    info += immutable ? 'L' : '-';
    info += ' ';
    if (attributes.stx_mask & STATX_MODE) {
        char octal[16];
        std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(attributes.stx_mode & 07777));
        info += octal;
    } else {
        info += '?';
    }
    return info;
}

std::system_error POSIXError::make(int errorNumber)
{
    return std::system_error(errorNumber, std::generic_category());
}

int64_t fileAttributes(const fs::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw POSIXError::make(errno);
    return static_cast<int64_t>(status.st_size);
}

bool isDataless(const fs::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw POSIXError::make(errno);
    return false;
}

bool relationship(const fs::path& directory, const fs::path& item, bool directoryItselfMatches)
{
    auto canonicalDirectory = canonicalPath(directory);
    auto canonicalItem = canonicalPath(item);
    if (!canonicalDirectory || !canonicalItem)
        return false;
    const std::string& folder = canonicalDirectory->native();
    const std::string& inner = canonicalItem->native();
    if (folder == inner)
        return directoryItselfMatches;
    if (folder == "/")
        return true;
    return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0
        && inner[folder.size()] == '/';
}

std::optional<fs::path> canonicalPath(const fs::path& path)
{
    if (path.empty())
        return std::nullopt;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::nullopt;
    fs::path result(resolved);
    std::free(resolved);
    return result;
}

ParentDirectories::ParentDirectories(fs::path start) : current_(std::move(start))
{
    // "/a/b/" stands for /a/b.
    while (!current_.has_filename() && current_.has_relative_path())
        current_ = current_.parent_path();
}

std::optional<fs::path> ParentDirectories::next()
{
    int components = 0;
    for (const auto& part : current_) {
        if (!part.empty() && ++components >= 2)
            break;
    }
    if (components < 2)
        return std::nullopt;
    current_ = current_.parent_path();
    return current_;
}

std::vector<fs::path> subdirectories(const fs::path& folder, bool relativePaths)
{
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code error;
        if (entry.is_symlink(error) || error)
            continue;
        if (!entry.is_directory(error) || error)
            continue;
        folders.push_back(entry.path());
    }

    // Listing order differs between file systems.
    sortLikeFileManager(folders, [](const fs::path& path) -> const std::string& { return path.native(); });

    if (relativePaths) {
        for (auto& path : folders)
            path = path.filename();
    }
    return folders;
}

std::vector<std::string> sortedLikeFileManager(std::vector<std::string> texts)
{
    sortLikeFileManager(texts, [](const std::string& text) -> const std::string& { return text; });
    return texts;
}

const std::string& showInFinderTitle()
{
    static const std::string title = tr("showInFinder", "Show in File Manager", "Show file(s) in the desktop's file manager");
    return title;
}

} // namespace glyphora
