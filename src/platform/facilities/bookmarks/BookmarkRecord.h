#pragma once
// The bytes of a bookmark: a versioned, checksummed record of a file's
// canonical path, its identity and the options it was made with. The bytes
// are stored in the library and in backups, so decoding treats them as
// outside input: every length is checked and a damaged record is refused
// with a clear error.
//
// Layout (version 1, integers little-endian):
//   "GBMK"  u16 version  u16 kind (0 file, 1 folder, 2 other)  u32 creation options
//   u64 device  u64 inode  u64 size  i64 modification ns  i64 birth ns
//   u32 path length  path bytes  u32 FNV-1a checksum of everything before it

#include "platform/facilities/bookmarks/FileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace glyphora {

struct BookmarkRecord {
    enum class FormatError {
        // Shorter than a record, or longer than its own lengths say.
        badLength,
        // Not a bookmark made by this program.
        notABookmark,
        // Made by a newer version of the program.
        unsupportedVersion,
        // The checksum does not match: the bytes were changed.
        damaged,
        // The path is not an absolute, canonical path.
        badPath,
    };

    static constexpr std::uint16_t currentVersion = 1;
    // Longer paths cannot be opened on Linux anyway (PATH_MAX).
    static constexpr std::size_t maxPathLength = 4096;

    std::filesystem::path path;
    FileIdentity identity;
    std::uint32_t creationOptions = 0;

    std::vector<std::uint8_t> encode() const;
    // Throws Error<FormatError>.
    static BookmarkRecord decode(const std::vector<std::uint8_t>& bytes);

    bool operator==(const BookmarkRecord&) const = default;
};

} // namespace glyphora
