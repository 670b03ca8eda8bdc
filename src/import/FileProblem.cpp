#include "import/FileProblem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace glyphora {

namespace {

FileProblem problem(FileProblem::Kind kind)
{
    using Kind = FileProblem::Kind;
    switch (kind) {
    case Kind::missing: return {kind, "the file does not exist"};
    case Kind::danglingLink: return {kind, "a link whose target does not exist"};
    case Kind::linkLoop: return {kind, "a link that leads round in a loop"};
    case Kind::folder: return {kind, "a folder, not a file"};
    case Kind::pipe: return {kind, "a named pipe (FIFO), not a file"};
    case Kind::device: return {kind, "a device, not a file"};
    case Kind::socket: return {kind, "a socket, not a file"};
    case Kind::permissionDenied: return {kind, "permission denied: the file may not be read"};
    case Kind::empty: return {kind, "the file is empty"};
    case Kind::other: break;
    }
    return {Kind::other, "the file cannot be read"};
}

// The problem that a failed lstat, stat or access call reports.
FileProblem fromErrno(int error, bool isLink)
{
    using Kind = FileProblem::Kind;
    switch (error) {
    case ENOENT:
    case ENOTDIR: return problem(isLink ? Kind::danglingLink : Kind::missing);
    case ELOOP: return problem(Kind::linkLoop);
    case EACCES:
    case EPERM: return problem(Kind::permissionDenied);
    default: return {Kind::other, std::error_code(error, std::generic_category()).message()};
    }
}

} // namespace

std::optional<FileProblem> FileProblem::of(const std::filesystem::path& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return fromErrno(errno, false);
    const bool isLink = S_ISLNK(link.st_mode);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return fromErrno(errno, isLink);
    if (S_ISDIR(info.st_mode))
        return problem(Kind::folder);
    if (S_ISFIFO(info.st_mode))
        return problem(Kind::pipe);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return problem(Kind::device);
    if (S_ISSOCK(info.st_mode))
        return problem(Kind::socket);
    if (!S_ISREG(info.st_mode))
        return FileProblem{Kind::other, "not a regular file"};
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return fromErrno(errno, isLink);
    if (info.st_size == 0)
        return problem(Kind::empty);
    return std::nullopt;
}

bool FileProblem::isNoFile() const noexcept
{
    return kind == Kind::folder || kind == Kind::pipe || kind == Kind::device || kind == Kind::socket;
}

} // namespace glyphora
