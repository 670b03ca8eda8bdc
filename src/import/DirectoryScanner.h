#pragma once
// Lists the regular files below one folder with the folder's options: its
// subfolders (recursive), hidden files (names beginning with ".") and the
// contents of packages, which Linux does not have, so that option changes
// nothing. Names and contents are not examined: deciding what is a font is
// the importer's job.
//
// A link to a regular file is listed at the link's path. A link to a folder
// is followed only when its target lies inside the scanned folder, and no
// folder is walked twice (by device and inode), so links cannot lead the
// scan out of the location or round in a loop. Entries that cannot be read
// (a dangling link, a link loop, an unreadable subfolder) are logged as
// warnings and skipped.

#include "foundation/DirectoryOptions.h"

#include <filesystem>
#include <vector>

namespace glyphora {

class DirectoryScanner {
public:
    DirectoryScanner(std::filesystem::path directory, DirectoryOptions options)
        : directory_(std::move(directory)), options_(options) {}
    virtual ~DirectoryScanner() = default;

    const std::filesystem::path& directory() const noexcept { return directory_; }
    DirectoryOptions options() const noexcept { return options_; }

    // Logs, fetches and returns the list.
    virtual std::vector<std::filesystem::path> scan();
    // The regular files below the folder in walking order (a folder's own
    // entries in directory order, each subfolder walked where it is met).
    // Never throws; a folder that cannot be opened gives an empty list and an
    // error line.
    virtual std::vector<std::filesystem::path> fetch();

private:
    std::filesystem::path directory_;
    DirectoryOptions options_;
};

} // namespace glyphora
