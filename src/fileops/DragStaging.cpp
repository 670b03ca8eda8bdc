#include "fileops/DragStaging.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "foundation/UUID.h"
#include "base/paths/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

[[noreturn]] void throwStagingError(int number, const fs::path& path)
{
    throw fs::filesystem_error("Could not stage the drag's files", path,
                               std::error_code(number, std::generic_category()));
}

} // namespace

fs::path DragStaging::root() { return paths::caches() / "drag"; }

fs::path DragStaging::makeFolder()
{
    const fs::path base = root();
    fs::create_directories(base.parent_path());
    if (!paths::makePrivateFolder(base))
        throwStagingError(EACCES, base);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const fs::path folder = base / UUID().uuidString();
        // A new folder only: an existing entry of that name is never reused.
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            throwStagingError(errno, folder);
    }
    throwStagingError(EEXIST, base);
}

void DragStaging::clean()
{
    const fs::path base = root();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(base, error);
    if (error || !fs::exists(status))
        return;
    if (!fs::is_directory(status)) {
        // Not ours to walk: a link or a file put in its place goes, its target stays.
        fs::remove(base, error);
        return;
    }
    for (fs::directory_iterator entry(base, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code removal;
        // remove_all removes links themselves and never descends through them.
        fs::remove_all(entry->path(), removal);
        if (removal)
            Support::logger().warning({"Could not remove drag files", entry->path(), removal.message()});
    }
    if (error)
        Support::logger().warning({"Could not list drag files", base, error.message()});
}

fs::path writePromisedFile(const FileExport& file)
{
    const std::string extension = safeFileComponent(file.extension, "", 16);
    const fs::path target =
        DragStaging::makeFolder() / (safeFileComponent(file.name, "Untitled") + (extension.empty() ? "" : "." + extension));
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throwStagingError(errno, target);
    std::size_t written = 0;
    while (written < file.data.size()) {
        const ssize_t step = ::write(fd, file.data.data() + written, file.data.size() - written);
        if (step < 0) {
            if (errno == EINTR)
                continue;
            const int failure = errno;
            ::close(fd);
            ::unlink(target.c_str());
            throwStagingError(failure, target);
        }
        written += std::size_t(step);
    }
    if (::close(fd) != 0) {
        const int failure = errno;
        ::unlink(target.c_str());
        throwStagingError(failure, target);
    }
    Support::logger().debug({"Provided", target});
    return target;
}

} // namespace glyphora
