#pragma once
// Why a path handed to the import cannot be read as a font file, in words
// that say what the path is: a folder, a named pipe or a device, a link that
// leads nowhere or round in a loop, a file the user may not read, an empty
// file. A file dropped or chosen by the user can be any of these, and "could
// not be read" tells them nothing.
//
// The path is only looked at (lstat, stat, access), never opened: opening a
// named pipe for reading waits until some other program writes to it.

#include <filesystem>
#include <optional>
#include <string>

namespace glyphora {

struct FileProblem {
    enum class Kind {
        missing,          // nothing at the path
        danglingLink,     // a symbolic link whose target does not exist
        linkLoop,         // symbolic links that lead round in a loop
        folder,
        pipe,             // a named pipe (FIFO)
        device,           // a character or block device
        socket,
        permissionDenied, // the file, or a folder on its way, may not be read
        empty,            // a regular file without content
        other,            // anything else the system reports
    };

    Kind kind;
    // What happened, for the user and the log.
    std::string reason;

    // None when the path names a regular file with content that this process
    // may read. Never throws.
    static std::optional<FileProblem> of(const std::filesystem::path& path);
    // Whether the path is no file at all (a folder, a pipe, a device, a socket).
    bool isNoFile() const noexcept;
};

} // namespace glyphora
