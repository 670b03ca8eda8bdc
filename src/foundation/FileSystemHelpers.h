#pragma once
// Small helpers over the file system: a file's access summary for error texts,
// its total size, the relationship of a folder to an item, canonical paths,
// the chain of parent folders and the folders inside a folder in the order a
// file manager shows them. Stateless; any thread may call them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace glyphora {

// A short text about the access rights of a file for log and error texts:
// "R" or "-" (readable), "W" or "-" (writable), "L" or "-" (immutable), a
// blank and the permission bits in octal ("RW- 644"). "?" alone when no file
// exists at the path; "?" for the bits when they cannot be read. Never fails.
std::string permissionInfo(const std::filesystem::path& path);

// The text with "~" in place of the home folder's path wherever that path
// stands for the home folder or for something inside it: "/home/al/Fonts"
// gives "~/Fonts", while "/home/alice" and "/x/home/al" stay as they are.
// Texts that leave the machine (issue reports) go through it; local logs keep
// full paths. An empty, relative or root home changes nothing.
std::string abbreviatingHome(std::string_view text, std::string_view home);
// The same with the user's home folder: $HOME, else the user database's.
std::string abbreviatingHome(std::string_view text);

// The error of a failed system call, carrying its error number and the
// system's text for it.
struct POSIXError {
    static std::system_error make(int errorNumber);
};

// The total size of a file in bytes; a symbolic link is measured itself, not
// its target. Throws POSIXError::make of the failure.
int64_t fileAttributes(const std::filesystem::path& path);

// Whether the file is a placeholder whose contents are not present locally.
// Linux file systems have no such files, so this is false for every file that
// exists; a missing file throws like fileAttributes.
bool isDataless(const std::filesystem::path& path);

// Whether item lies inside directory (at any depth), comparing their canonical
// paths at a "/" boundary, so "/a/b" does not contain "/a/bc". The directory
// itself counts when directoryItselfMatches. False when either does not exist.
bool relationship(const std::filesystem::path& directory, const std::filesystem::path& item,
                  bool directoryItselfMatches);

// The absolute path with every link, "." and ".." resolved; none when the
// location does not exist or cannot be reached.
std::optional<std::filesystem::path> canonicalPath(const std::filesystem::path& path);

// The folders above a location, nearest first: /a/b/c.txt gives /a/b, /a and
// /, then ends. The starting location is never given; the root has none.
class ParentDirectories {
public:
    explicit ParentDirectories(std::filesystem::path start);
    std::optional<std::filesystem::path> next();

private:
    std::filesystem::path current_;
};

// The folders directly inside a folder, hidden ones (names beginning with ".")
// left out, in a file manager's order: numbers by value, case and accents
// ignored, following the user's locale. Links to folders are not followed.
// With relativePaths the results are the folder names alone, otherwise the
// folder's path joined with them. Throws std::filesystem::filesystem_error
// when the folder cannot be read; an entry that cannot be examined is left out.
std::vector<std::filesystem::path> subdirectories(const std::filesystem::path& folder, bool relativePaths = false);

// The texts in a file manager's order: numbers by value ("2" before "10"),
// case and accents ignored, following the user's locale; texts it finds equal
// keep their byte order.
std::vector<std::string> sortedLikeFileManager(std::vector<std::string> texts);

// The title of every menu item that shows files in the file manager:
// "Show in File Manager" or its translation, looked up once and kept.
const std::string& showInFinderTitle();

} // namespace glyphora
