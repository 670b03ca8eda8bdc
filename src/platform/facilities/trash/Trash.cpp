#include "platform/facilities/trash/Trash.h"
#include "base/paths/Paths.h"

#include "foundation/Error.h"
#include "foundation/TextHelpers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using TrashError = Trash::TrashError;

// NAME_MAX on every Linux file system we can trash on.
constexpr std::size_t maxNameBytes = 255;
constexpr std::string_view infoSuffix = ".trashinfo";
// A trash that already holds this many items of one name is not worth searching further.
constexpr int maxNameAttempts = 10'000;

std::string describe(const fs::path& path, int errorNumber)
{
    return path.string() + ": " + std::strerror(errorNumber);
}

bool isPermissionError(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

std::optional<dev_t> deviceOf(const fs::path& path)
{
    struct stat attributes {};
    if (::stat(path.c_str(), &attributes) != 0)
        return std::nullopt;
    return attributes.st_dev;
}

// The device the home trash is (or will be made) on: that of its nearest
// existing folder.
std::optional<dev_t> homeDevice(fs::path probe)
{
    auto device = deviceOf(probe);
    while (!device && probe.has_relative_path()) {
        probe = probe.parent_path();
        device = deviceOf(probe);
    }
    return device;
}

// A folder that a trash may use: made (mode 0700) when missing and create is
// set, and then a real folder. With `strict` it must not be a link and must
// belong to us: a volume's trash lives on storage other users can write to.
bool usableFolder(const fs::path& folder, bool create, bool strict)
{
    auto check = [&](struct stat& attributes) {
        return strict ? ::lstat(folder.c_str(), &attributes) : ::stat(folder.c_str(), &attributes);
    };
    struct stat attributes {};
    if (check(attributes) != 0) {
        if (errno != ENOENT || !create)
            return false;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (check(attributes) != 0)
            return false;
    }
    if (!S_ISDIR(attributes.st_mode))
        return false;
    return !strict || attributes.st_uid == ::geteuid();
}

bool usableTrash(const fs::path& root, bool create, bool strict)
{
    return usableFolder(root, create, strict) && usableFolder(root / "files", create, strict)
        && usableFolder(root / "info", create, strict);
}

// The item to trash: an absolute path whose folder is canonical and whose
// last part is the item itself (a link is not followed).
struct Source {
    fs::path path;
    fs::path folder;
};

Source sourceOf(const fs::path& item)
{
    if (item.empty())
        raise(TrashError::sourceMissing, "no item given");
    std::error_code error;
    fs::path absolute = item.is_absolute() ? item : fs::absolute(item, error);
    if (error)
        raise(TrashError::failed, describe(item, error.value()));
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    int errorNumber = 0;
    if (absolute.filename() == "." || absolute.filename() == "..") {
        auto canonical = paths::realPath(absolute, &errorNumber);
        if (!canonical)
            raise(errorNumber == ENOENT || errorNumber == ENOTDIR ? TrashError::sourceMissing : TrashError::failed,
                  describe(absolute, errorNumber));
        absolute = *canonical;
    }
    if (absolute == absolute.root_path())
        raise(TrashError::failed, "the root folder cannot be moved to the trash");

    struct stat attributes {};
    if (::lstat(absolute.c_str(), &attributes) != 0) {
        int lstatError = errno;
        if (lstatError == ENOENT || lstatError == ENOTDIR)
            raise(TrashError::sourceMissing, describe(absolute, lstatError));
        raise(isPermissionError(lstatError) ? TrashError::notPermitted : TrashError::failed,
              describe(absolute, lstatError));
    }
    auto folder = paths::realPath(absolute.parent_path(), &errorNumber);
    if (!folder)
        raise(TrashError::failed, describe(absolute.parent_path(), errorNumber));
    // Taking an item out of its folder changes the folder.
    if (::access(folder->c_str(), W_OK | X_OK) != 0) {
        int accessError = errno;
        raise(isPermissionError(accessError) ? TrashError::notPermitted : TrashError::failed,
              describe(*folder, accessError));
    }
    return Source{*folder / absolute.filename(), *folder};
}

// The name an item takes in the trash on the given attempt: its own name
// first, then "Name 2.ext", "Name 3.ext", ..., each short enough that its
// info file's name fits the file system.
std::string trashName(const fs::path& original, int attempt)
{
    const std::size_t room = maxNameBytes - infoSuffix.size();
    std::string name = original.filename().string();
    if (attempt == 1 && name.size() <= room)
        return name;
    std::string stem = original.stem().string();
    std::string extension = original.extension().string();
    std::string number = attempt == 1 ? std::string() : " " + std::to_string(attempt);
    if (extension.size() + number.size() >= room)
        extension.clear();
    return std::string(utf8Prefix(stem, room - extension.size() - number.size())) + number + extension;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// A rename that never replaces what is already at the target. False with
// errno EEXIST when something is there.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE (some network ones): look first.
    // EINVAL also means moving a folder into itself, which rename reports too.
    struct stat attributes {};
    if (::lstat(to.c_str(), &attributes) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The item's volume differs from the trash's: the home trash then hands over
// to the volume's own trash.
struct CrossDevice {};

Trash::TrashedItem moveInto(const Source& source, const Trash::Folder& folder,
                            std::chrono::system_clock::time_point deletionDate)
{
    fs::path recorded = source.path;
    if (!folder.topdir.empty()) {
        fs::path relative = source.path.lexically_relative(folder.topdir);
        if (!relative.empty() && *relative.begin() != "..")
            recorded = relative;
    }
    std::string info = "[Trash Info]\nPath=" + Trash::percentEncode(recorded.string())
        + "\nDeletionDate=" + Trash::deletionDateText(deletionDate) + "\n";

    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt) {
        std::string name = trashName(source.path, attempt);
        fs::path infoFile = folder.info() / (name + std::string(infoSuffix));
        // The info file claims the name; whoever makes it first owns it.
        int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            int openError = errno;
            if (openError == EEXIST)
                continue;
            raise(isPermissionError(openError) || openError == ENOSPC || openError == EDQUOT || openError == ENOENT
                      ? TrashError::noTrashAvailable
                      : TrashError::failed,
                  describe(infoFile, openError));
        }
        bool written = writeAll(fd, info);
        int writeError = errno;
        if (::close(fd) != 0 && written) {
            written = false;
            writeError = errno;
        }
        if (!written) {
            ::unlink(infoFile.c_str());
            raise(writeError == ENOSPC || writeError == EDQUOT ? TrashError::noTrashAvailable : TrashError::failed,
                  describe(infoFile, writeError));
        }

        fs::path location = folder.files() / name;
        if (renameWithoutReplacing(source.path, location))
            return Trash::TrashedItem{location, infoFile, folder};
        int renameError = errno;
        ::unlink(infoFile.c_str());
        if (renameError == EEXIST)
            continue;
        if (renameError == EXDEV)
            throw CrossDevice{};
        if (renameError == ENOENT)
            raise(TrashError::sourceMissing, describe(source.path, renameError));
        if (isPermissionError(renameError)) {
            bool trashWritable = ::access(folder.files().c_str(), W_OK | X_OK) == 0;
            raise(trashWritable ? TrashError::notPermitted : TrashError::noTrashAvailable,
                  describe(trashWritable ? source.path : folder.files(), renameError));
        }
        raise(TrashError::failed, describe(source.path, renameError));
    }
    raise(TrashError::failed, "the trash holds too many items named " + source.path.filename().string());
}

} // namespace

Trash::Trash() : homeTrash_(paths::dataHome() / "Trash") {}

Trash::Trash(fs::path homeTrash) : homeTrash_(std::move(homeTrash)) {}

Trash::TrashedItem Trash::moveToTrash(const fs::path& item, std::chrono::system_clock::time_point deletionDate) const
{
    Source source = sourceOf(item);
    auto folderDevice = deviceOf(source.folder);
    if (!folderDevice)
        raise(TrashError::failed, describe(source.folder, errno));

    // The home trash takes what lives on its device; it is made when missing.
    if (homeDevice(homeTrash_) == folderDevice) {
        auto home = homeFolder(true);
        if (!home)
            raise(TrashError::noTrashAvailable, homeTrash_.string() + " cannot be used as a trash");
        try {
            return moveInto(source, *home, deletionDate);
        } catch (const CrossDevice&) {
            // Another mount of the same device (a bind mount): the volume's trash.
        }
    }
    auto volume = volumeFolder(topdirOf(source.folder), true);
    if (!volume)
        raise(TrashError::noTrashAvailable, "no trash can be used on the volume of " + source.path.string());
    try {
        return moveInto(source, *volume, deletionDate);
    } catch (const CrossDevice&) {
        raise(TrashError::noTrashAvailable, "no trash can be used on the volume of " + source.path.string());
    }
}

Trash::TrashedItem Trash::moveToTrash(const fs::path& item, const Folder& folder,
                                      std::chrono::system_clock::time_point deletionDate) const
{
    Source source = sourceOf(item);
    if (!usableTrash(folder.root, true, !folder.topdir.empty()))
        raise(TrashError::noTrashAvailable, folder.root.string() + " cannot be used as a trash");
    try {
        return moveInto(source, folder, deletionDate);
    } catch (const CrossDevice&) {
        raise(TrashError::noTrashAvailable, folder.root.string() + " is on another volume than " + source.path.string());
    }
}

std::optional<Trash::Folder> Trash::homeFolder(bool create) const
{
    if (create) {
        std::error_code ignored;
        fs::create_directories(homeTrash_.parent_path(), ignored);
    }
    if (!usableTrash(homeTrash_, create, false))
        return std::nullopt;
    return Folder{homeTrash_, {}};
}

std::optional<Trash::Folder> Trash::folderFor(const fs::path& item, bool create) const
{
    std::error_code error;
    fs::path absolute = item.is_absolute() ? item : fs::absolute(item, error);
    if (error)
        return std::nullopt;
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    auto folder = paths::realPath(absolute.parent_path());
    if (!folder)
        return std::nullopt;
    auto folderDevice = deviceOf(*folder);
    if (folderDevice && homeDevice(homeTrash_) == folderDevice)
        return homeFolder(create);
    return volumeFolder(topdirOf(*folder), create);
}

bool Trash::contains(const fs::path& item) const
{
    std::error_code error;
    fs::path absolute = item.is_absolute() ? item : fs::absolute(item, error);
    if (error)
        return false;
    if (!absolute.has_filename())
        absolute = absolute.parent_path();
    auto folder = paths::realPath(absolute.parent_path());
    if (!folder)
        return false;

    std::vector<std::pair<dev_t, ino_t>> trashes;
    auto note = [&](const fs::path& root) {
        struct stat attributes {};
        if (::stat(root.c_str(), &attributes) == 0 && S_ISDIR(attributes.st_mode))
            trashes.emplace_back(attributes.st_dev, attributes.st_ino);
    };
    note(homeTrash_);
    fs::path topdir = topdirOf(*folder);
    note(topdir / ".Trash" / std::to_string(::geteuid()));
    note(topdir / (".Trash-" + std::to_string(::geteuid())));

    // The item's own folder and every folder above it.
    for (fs::path current = *folder;; current = current.parent_path()) {
        struct stat attributes {};
        if (::stat(current.c_str(), &attributes) == 0) {
            for (const auto& [device, inode] : trashes) {
                if (attributes.st_dev == device && attributes.st_ino == inode)
                    return true;
            }
        }
        if (!current.has_relative_path())
            return false;
    }
}

std::optional<Trash::Folder> Trash::volumeFolder(const fs::path& topdir, bool create)
{
    std::string uid = std::to_string(::geteuid());
    struct stat shared {};
    fs::path sharedTrash = topdir / ".Trash";
    if (::lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        fs::path root = sharedTrash / uid;
        if (usableTrash(root, create, true))
            return Folder{root, topdir};
    }
    fs::path root = topdir / (".Trash-" + uid);
    if (usableTrash(root, create, true))
        return Folder{root, topdir};
    return std::nullopt;
}

fs::path Trash::topdirOf(const fs::path& folder)
{
    fs::path current = paths::realPath(folder).value_or(folder);
    auto device = deviceOf(current);
    if (!device)
        return current;
    while (current.has_relative_path()) {
        fs::path parent = current.parent_path();
        if (deviceOf(parent) != device)
            break;
        current = parent;
    }
    return current;
}

std::string Trash::percentEncode(const std::string& path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (unsigned char byte : path) {
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            encoded += static_cast<char>(byte);
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string Trash::deletionDateText(std::chrono::system_clock::time_point date)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, length);
}

} // namespace glyphora
