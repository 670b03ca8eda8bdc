#pragma once
// What makes a file the same file after it moved: the device and inode that
// hold it, and, for a regular file, the size and modification time that a
// rename keeps. A folder is known by its device and inode alone, since its
// modification time changes with every entry added or removed.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace glyphora {

struct FileIdentity {
    enum class Kind : std::uint8_t { file, directory, other };

    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Regular files only; 0 for folders.
    std::uint64_t size = 0;
    std::int64_t modificationTimeNs = 0;
    // The file's birth time where the file system records one, else 0. Inode
    // numbers are reused soon after a file is deleted; the birth time tells a
    // new file from the old one that had the same number.
    std::int64_t birthTimeNs = 0;
    Kind kind = Kind::other;

    bool isDirectory() const noexcept { return kind == Kind::directory; }

    // The identity of the item at a path; a symbolic link is read itself, not
    // its target. None when it cannot be read, with the error number in
    // errorNumber when one is given.
    static std::optional<FileIdentity> read(const std::filesystem::path& path, int* errorNumber = nullptr);
    // The same for the entry `name` of an open folder.
    static std::optional<FileIdentity> readAt(int directoryFd, const char* name, int* errorNumber = nullptr);

    // The same object on the disk: device, inode and kind, and the birth time
    // when both sides know it.
    bool sameObject(const FileIdentity& other) const noexcept;
    // sameObject, and for files also the same size and modification time:
    // nothing has been written to it since.
    bool sameState(const FileIdentity& other) const noexcept;

    bool operator==(const FileIdentity&) const = default;
};

} // namespace glyphora
