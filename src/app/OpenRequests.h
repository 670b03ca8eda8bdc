#pragma once
// Files that reach the program to be opened: from its command line, and from
// a second start that hands its files over the instance socket. What comes
// over the socket is outside input: only the paths that can name a file of
// the user are kept.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct OpenRequests {
    // Bounds of one request.
    static constexpr std::size_t maximumPaths = 10'000;
    static constexpr std::size_t maximumPathBytes = 4096;

    // The paths to open, in order: absolute, at most maximumPathBytes long,
    // free of NUL bytes, and naming something that exists. Only the first
    // maximumPaths entries are looked at. What is dropped is logged as one
    // warning with a count for each reason.
    static std::vector<std::filesystem::path> acceptedPaths(const std::vector<std::string>& paths);

    // What a second start sends over the instance socket: each path followed
    // by a NUL byte (no path can hold one). No path at all asks the running
    // program to bring its window forward.
    static std::string encode(const std::vector<std::filesystem::path>& paths);
    // The paths of a message; a last entry without its NUL (a sender cut
    // off) is dropped.
    static std::vector<std::string> decode(std::string_view message);
    // The most the receiver reads of one message: every allowed path at its
    // longest with its NUL. What comes after is dropped.
    static constexpr std::size_t maximumMessageBytes = maximumPaths * (maximumPathBytes + 1);

    enum class Destination {
        backupImporter, // restores the backup, after asking
        coordinator,    // the running coordinator's open(urls)
    };
    // Exactly one file whose extension is "glyphora-backup" (in any case, as
    // the desktop's MIME globs match it) is a backup to restore; anything
    // else, two backups as well, goes to the coordinator.
    static Destination destination(const std::vector<std::filesystem::path>& files);
};

} // namespace glyphora
