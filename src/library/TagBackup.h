#pragma once
// The backup document of the library's tags: a version, the time it was
// made, which digest kinds its font records use, and the tags with the
// PostScript names of their fonts. Backups of the whole library add the
// families, main fonts, locations and notes to it where they are written.

#include "library/TagDescriptor.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace glyphora {

struct TagBackup {
    // The version of the documents written now.
    static constexpr std::int64_t currentVersion = 5;

    struct Meta {
        // The numbers of the digest kinds of the document's font records.
        std::vector<std::int64_t> digests;
        bool operator==(const Meta&) const = default;
    };

    std::int64_t version = currentVersion;
    std::chrono::system_clock::time_point date;
    Meta meta;
    std::vector<TagDescriptor> tags;

    bool operator==(const TagBackup&) const = default;
};

} // namespace glyphora
