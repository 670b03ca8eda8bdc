#include "platform/facilities/bookmarks/FileBookmark.h"
#include "base/paths/Paths.h"

#include "foundation/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using BookmarkError = FileBookmark::BookmarkError;

[[noreturn]] void raiseFor(int errorNumber, const fs::path& path)
{
    std::string text = path.string() + ": " + std::strerror(errorNumber);
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        raise(BookmarkError::fileDoesntExist, text);
    case EACCES:
    case EPERM:
        raise(BookmarkError::couldNotOpenFile, text);
    default:
        raise(BookmarkError::unknown, text);
    }
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// A breadth-first search for one identity below a few folders, sharing one
// budget of entries. Links are never followed and folders on other devices
// are never entered, so it cannot loop or wander onto other volumes.
class IdentitySearch {
public:
    IdentitySearch(const FileIdentity& wanted, const FileBookmark::SearchLimits& limits)
        : wanted_(wanted), limits_(limits) {}

    // Looks in folder and in its subfolders down to `depth` levels.
    std::optional<fs::path> search(const fs::path& folder, int depth)
    {
        if (spent() || depth < 0)
            return std::nullopt;
        auto canonical = paths::realPath(folder);
        if (!canonical)
            return std::nullopt;
        std::deque<std::pair<fs::path, int>> pending{{*canonical, depth}};
        while (!pending.empty() && !spent()) {
            auto [current, levels] = std::move(pending.front());
            pending.pop_front();
            if (auto found = scan(current, levels, pending))
                return found;
        }
        return std::nullopt;
    }

private:
    bool spent() const { return examined_ >= limits_.maxEntries; }

    std::optional<fs::path> scan(const fs::path& folder, int levels, std::deque<std::pair<fs::path, int>>& pending)
    {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        struct stat folderStat {};
        if (::fstat(fd, &folderStat) != 0 || folderStat.st_dev != wanted_.device) {
            ::close(fd);
            return std::nullopt;
        }
        // A folder already read to at least this depth is not read again.
        auto key = std::make_pair(static_cast<std::uint64_t>(folderStat.st_dev),
                                  static_cast<std::uint64_t>(folderStat.st_ino));
        if (auto seen = scannedTo_.find(key); seen != scannedTo_.end() && seen->second >= levels) {
            ::close(fd);
            return std::nullopt;
        }
        scannedTo_[key] = levels;

        std::unique_ptr<DIR, FolderCloser> listing(::fdopendir(fd));
        if (!listing) {
            ::close(fd);
            return std::nullopt;
        }
        while (const dirent* entry = ::readdir(listing.get())) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            if (++examined_ > limits_.maxEntries)
                return std::nullopt;
            if (entry->d_type == DT_LNK)
                continue;
            auto identity = FileIdentity::readAt(::dirfd(listing.get()), entry->d_name);
            if (!identity)
                continue;
            if (identity->sameState(wanted_))
                return folder / entry->d_name;
            if (identity->isDirectory() && levels > 0 && identity->device == wanted_.device)
                pending.emplace_back(folder / entry->d_name, levels - 1);
        }
        return std::nullopt;
    }

    const FileIdentity& wanted_;
    const FileBookmark::SearchLimits& limits_;
    std::size_t examined_ = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> scannedTo_;
};

} // namespace

FileBookmark::Data FileBookmark::create(const fs::path& path, std::uint32_t options)
{
    if (path.empty())
        raise(BookmarkError::fileDoesntExist, "no path given");
    std::error_code error;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, error);
    if (error)
        raiseFor(error.value(), path);

    int errorNumber = 0;
    auto canonical = paths::realPath(absolute, &errorNumber);
    if (!canonical)
        raiseFor(errorNumber, absolute);
    auto identity = FileIdentity::read(*canonical, &errorNumber);
    if (!identity)
        raiseFor(errorNumber, *canonical);

    BookmarkRecord record;
    record.path = *canonical;
    record.identity = *identity;
    record.creationOptions = options;
    try {
        return record.encode();
    } catch (const Error<BookmarkRecord::FormatError>& failure) {
        raise(BookmarkError::unknown, failure.message());
    }
}

FileBookmark::Resolution FileBookmark::resolve(const Data& data, std::uint32_t options,
                                               const std::vector<fs::path>& searchRoots, const SearchLimits& limits)
{
    return resolve(data, options, SearchRootsFor([&](const fs::path&) { return searchRoots; }), limits);
}

FileBookmark::Resolution FileBookmark::resolve(const Data& data, std::uint32_t /*options*/,
                                               const SearchRootsFor& searchRootsFor, const SearchLimits& limits)
{
    BookmarkRecord record;
    try {
        record = BookmarkRecord::decode(data);
    } catch (const Error<BookmarkRecord::FormatError>& failure) {
        raise(BookmarkError::incorrectFormat, failure.message());
    }
    const FileIdentity& wanted = record.identity;
    auto resolution = [&](fs::path path, bool stale) {
        return Resolution{std::move(path), stale, wanted.isDirectory(), record.creationOptions};
    };

    int errorNumber = 0;
    auto atPath = FileIdentity::read(record.path, &errorNumber);
    if (atPath && atPath->sameObject(wanted))
        return resolution(record.path, !atPath->sameState(wanted));
    if (!atPath && errorNumber != ENOENT && errorNumber != ENOTDIR)
        raiseFor(errorNumber, record.path);

    IdentitySearch search(wanted, limits);
    fs::path parent = record.path.parent_path();
    std::optional<fs::path> found = search.search(parent, 0);
    if (!found && parent.has_relative_path())
        found = search.search(parent.parent_path(), 1);
    if (!found && searchRootsFor) {
        for (const auto& root : searchRootsFor(record.path)) {
            found = search.search(root, limits.maxDepth);
            if (found)
                break;
        }
    }
    if (found)
        return resolution(*found, true);

    // Something of the same kind stands at the path (links followed): the
    // item was replaced there, and the path is what the user chose.
    if (atPath) {
        if (auto canonical = paths::realPath(record.path)) {
            auto replacement = FileIdentity::read(*canonical);
            if (replacement && replacement->kind == wanted.kind)
                return resolution(*canonical, true);
        }
    }
    raise(BookmarkError::fileDoesntExist, record.path.string() + ": not found");
}

} // namespace glyphora
