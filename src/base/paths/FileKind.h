#pragma once
// What a path names, looked up without opening it (stat, and lstat for a
// link that leads nowhere), so that asking never waits: opening a named pipe
// waits for the other end, a device may do anything.

#include <filesystem>
#include <string_view>

namespace glyphora {

enum class FileKind {
    absent,       // nothing, not even a link
    regular,      // a regular file, or a link to one
    directory,    // a folder, or a link to one
    fifo,         // a named pipe, or a link to one
    socket,       // a Unix socket, or a link to one
    device,       // a character or block device, or a link to one
    brokenLink,   // a symbolic link to nothing (or a loop of links)
    inaccessible, // the system would not say (a folder on the way that cannot be entered)
};

// Follows symbolic links.
FileKind fileKindAt(const std::filesystem::path& path);

// The kind in words, for the log.
std::string_view fileKindName(FileKind kind);

} // namespace glyphora
