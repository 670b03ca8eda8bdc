#include "base/paths/FileKind.h"

#include <cerrno>
#include <sys/stat.h>

namespace glyphora {

FileKind fileKindAt(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ELOOP)
            return FileKind::brokenLink;
        if (error != ENOENT)
            return FileKind::inaccessible;
        // Nothing at the end of the path: a link there still names something.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return FileKind::brokenLink;
        return FileKind::absent;
    }
    if (S_ISREG(info.st_mode))
        return FileKind::regular;
    if (S_ISDIR(info.st_mode))
        return FileKind::directory;
    if (S_ISFIFO(info.st_mode))
        return FileKind::fifo;
    if (S_ISSOCK(info.st_mode))
        return FileKind::socket;
    return FileKind::device;
}

std::string_view fileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::absent: return "absent";
    case FileKind::regular: return "regular file";
    case FileKind::directory: return "folder";
    case FileKind::fifo: return "named pipe";
    case FileKind::socket: return "socket";
    case FileKind::device: return "device";
    case FileKind::brokenLink: return "broken link";
    case FileKind::inaccessible: return "inaccessible";
    }
    return "unknown";
}

} // namespace glyphora
