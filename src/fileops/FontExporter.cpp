#include "fileops/FontExporter.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

[[noreturn]] void throwCopyError(int number, const fs::path& path)
{
    throw fs::filesystem_error("Could not copy", path, std::error_code(number, std::generic_category()));
}

// Moves all bytes from `in` to `out`: copy_file_range where the file systems
// allow it, plain reads and writes otherwise. Returns 0 or an errno value.
int copyBytes(int in, int out)
{
    bool rangeCopy = true;
    char buffer[1 << 16];
    for (;;) {
        if (rangeCopy) {
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
            if (copied == 0)
                return 0;
            if (copied > 0)
                continue;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return errno;
            rangeCopy = false;
        }
        const ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count == 0)
            return 0;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(out, buffer + written, std::size_t(count - written));
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += step;
        }
    }
}

std::string lowerName(const std::string& name) { return lowercased(name); }

std::string errorTextOf(const std::system_error& error)
{
    return error.code().message();
}

} // namespace

void FontExporter::FileManaging::makeDirectory(const fs::path& url, bool intermediate)
{
    if (intermediate) {
        fs::create_directories(url);
        return;
    }
    fs::create_directory(url);
}

std::vector<std::string> FontExporter::FileManaging::contentsOfDirectory(const fs::path& url)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(url))
        names.push_back(entry.path().filename().string());
    return names;
}

void FontExporter::FileManaging::copyItem(const fs::path& from, const fs::path& to)
{
    FileDescriptor in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        throwCopyError(errno, from);
    struct stat info {};
    if (::fstat(in.fd, &info) != 0)
        throwCopyError(errno, from);
    if (!S_ISREG(info.st_mode))
        throwCopyError(EINVAL, from);
    // Never through a link, never over an existing entry.
    FileDescriptor out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              info.st_mode & 0777)};
    if (out.fd < 0)
        throwCopyError(errno, to);
    int failure = copyBytes(in.fd, out.fd);
    if (!failure && ::close(out.fd) != 0)
        failure = errno;
    out.fd = -1;
    if (failure) {
        // The file is ours (made above): a partial copy is not left behind.
        ::unlink(to.c_str());
        throwCopyError(failure, to);
    }
}

std::string FontExporter::ExportError::description() const
{
    if (kind == Kind::missing)
        return url.string() + " ?";
    return errorText + " " + url.string() + " " + permissionInfo(url);
}

FontExporter::FontExporter(std::shared_ptr<FileRelationManager> relationManager,
                           std::shared_ptr<FileManaging> fileManager, BookmarkManager bookmarkManager)
    : relationManager_(std::move(relationManager)),
      fileManager_(std::move(fileManager)),
      bookmarkManager_(std::move(bookmarkManager))
{
}

FontExporter FontExporter::make()
{
    return FontExporter(std::make_shared<FileRelationManager>(), std::make_shared<FileManaging>(),
                        BookmarkManager::make());
}

std::string FontExporter::numberedName(const std::string& name, int number)
{
    const fs::path path(name);
    const std::string extension = path.extension().string();
    const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size());
    return stem + " " + std::to_string(number) + extension;
}

std::vector<FontExporter::Operation>
FontExporter::operations(const std::vector<BookmarkManager::ResolveResult::Resource>& resolved,
                         const fs::path& destination)
{
    std::unordered_set<std::string> taken;
    for (const auto& name : fileManager_->contentsOfDirectory(destination))
        taken.insert(lowerName(name));

    std::vector<const BookmarkManager::ResolveResult::Resource*> sorted;
    sorted.reserve(resolved.size());
    for (const auto& resource : resolved)
        sorted.push_back(&resource);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        return localizedStandardCompare(a->res.url.string(), b->res.url.string()) < 0;
    });

    std::vector<Operation> planned;
    planned.reserve(sorted.size());
    for (const auto* resource : sorted) {
        const std::string original = resource->res.url.filename().string();
        std::string name = original;
        for (int number = 2; taken.contains(lowerName(name)); ++number)
            name = numberedName(original, number);
        taken.insert(lowerName(name));
        planned.push_back({resource->res.url, destination / name, resource->bookmark.id});
    }
    return planned;
}

FontExporter::Result FontExporter::copy(const std::vector<Operation>& operations, ProgressUpdatable* progression)
{
    Result result;
    for (const auto& operation : operations) {
        try {
            fileManager_->copyItem(operation.source, operation.destination);
            std::vector<fs::path> copied{operation.destination};
            std::optional<ExportError> failure;
            const auto companions = relationManager_
                ? relationManager_->companionFiles(operation.source, operation.bookmark)
                : std::vector<fs::path>{};
            for (const auto& companion : companions) {
                const fs::path target = operation.destination.parent_path() / companion.filename();
                try {
                    fileManager_->copyItem(companion, target);
                    copied.push_back(target);
                } catch (const std::system_error& error) {
                    failure = ExportError{ExportError::Kind::couldNotCopy, operation.destination, error.code(),
                                          errorTextOf(error)};
                    break;
                }
            }
            if (failure)
                result.failures.push_back(std::move(*failure));
            else
                result.exported.insert(result.exported.end(), copied.begin(), copied.end());
        } catch (const std::system_error& error) {
            result.failures.push_back(
                {ExportError::Kind::couldNotCopy, operation.destination, error.code(), errorTextOf(error)});
        }
        if (progression)
            progression->increment(1);
    }
    return result;
}

FontExporter::Result FontExporter::exportBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                                                   const fs::path& destination, ProgressUpdatable* progression)
{
    fileManager_->makeDirectory(destination, true);

    const BookmarkManager::Changes changes = bookmarkManager_.resolve(bookmarks, true, true);
    const BookmarkManager::ResolveResult outcome = BookmarkManager::resolvedResources(changes);
    // Keeps renewed data; no record is removed here, the missing ones included.
    if (!changes.renewed.empty() && bookmarkManager_.storage())
        bookmarkManager_.update(changes, false);
    if (progression && !outcome.missing.empty())
        progression->increment(static_cast<std::int64_t>(outcome.missing.size()));

    const std::vector<Operation> planned = operations(outcome.resolved, destination);

    std::vector<Bookmarker::ResolvedResource> resources;
    resources.reserve(outcome.resolved.size());
    for (const auto& resource : outcome.resolved)
        resources.push_back(resource.res);
    // Without a sandbox nothing can grant access to a file the user may not
    // read: such a file fails in its copy and is listed with the others
    // instead of failing the whole export.
    Result result = bookmarkManager_.bookmarker()->withAccess(
        resources, [&](bool, const std::vector<Bookmarker::AccessOutcome>&) { return copy(planned, progression); });

    for (const auto& missing : outcome.missing)
        result.failures.push_back({ExportError::Kind::missing, missing, {}, {}});
    return result;
}

} // namespace glyphora
