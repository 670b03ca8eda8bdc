#include "platform/facilities/bookmarks/FileIdentity.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace glyphora {

namespace {

constexpr unsigned identityMask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;

std::int64_t nanoseconds(const struct statx_timestamp& stamp)
{
    return static_cast<std::int64_t>(stamp.tv_sec) * 1'000'000'000 + stamp.tv_nsec;
}

std::optional<FileIdentity> fromStatx(int directoryFd, const char* name, int* errorNumber)
{
    struct statx attributes {};
    if (::statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, identityMask, &attributes) != 0) {
        if (errorNumber)
            *errorNumber = errno;
        return std::nullopt;
    }
    FileIdentity identity;
    identity.device = makedev(attributes.stx_dev_major, attributes.stx_dev_minor);
    identity.inode = attributes.stx_ino;
    if (S_ISDIR(attributes.stx_mode)) {
        identity.kind = FileIdentity::Kind::directory;
    } else if (S_ISREG(attributes.stx_mode)) {
        identity.kind = FileIdentity::Kind::file;
        identity.size = attributes.stx_size;
        identity.modificationTimeNs = nanoseconds(attributes.stx_mtime);
    }
    if (attributes.stx_mask & STATX_BTIME)
        identity.birthTimeNs = nanoseconds(attributes.stx_btime);
    if (errorNumber)
        *errorNumber = 0;
    return identity;
}

} // namespace

std::optional<FileIdentity> FileIdentity::read(const std::filesystem::path& path, int* errorNumber)
{
    if (path.empty()) {
        if (errorNumber)
            *errorNumber = ENOENT;
        return std::nullopt;
    }
    return fromStatx(AT_FDCWD, path.c_str(), errorNumber);
}

std::optional<FileIdentity> FileIdentity::readAt(int directoryFd, const char* name, int* errorNumber)
{
    return fromStatx(directoryFd, name, errorNumber);
}

bool FileIdentity::sameObject(const FileIdentity& other) const noexcept
{
    if (device != other.device || inode != other.inode || kind != other.kind)
        return false;
    return birthTimeNs == 0 || other.birthTimeNs == 0 || birthTimeNs == other.birthTimeNs;
}

bool FileIdentity::sameState(const FileIdentity& other) const noexcept
{
    if (!sameObject(other))
        return false;
    return kind != Kind::file || (size == other.size && modificationTimeNs == other.modificationTimeNs);
}

} // namespace glyphora
