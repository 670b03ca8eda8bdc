#pragma once
// The system's side of scoped access to the items that bookmarks lead to.
// Linux has no application sandbox, so access is always granted; each start
// is still counted per item, and a stop gives one back, so that unbalanced
// starts and stops show (openCount) instead of passing unnoticed.
//
// It is a FileAccessBackend, so the shared FileAccessor can be built over it;
// the FileAccessor then starts an item here once for all its holders. Paths
// are counted under the FileAccessor's keys.

#include "foundation/ExclusiveReferenceGuard.h"
#include "foundation/FileAccessBackend.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace glyphora {

class ScopedAccess final : public FileAccessBackend {
public:
    // True for every item named by a non-empty path, whether or not it exists
    // now: there is nothing to open. The empty path names nothing.
    bool startAccessing(const std::filesystem::path& path, FileAccessScope scope = FileAccessScope::read) override;
    // Gives back one start; a path that was not started is left alone.
    void stopAccessing(const std::filesystem::path& path) override;

    // Starts not yet given back for one path.
    std::int64_t accessCount(const std::filesystem::path& path);
    // The number of paths with at least one start not given back.
    std::size_t openCount();

private:
    struct PathHash {
        std::size_t operator()(const std::filesystem::path& path) const noexcept
        {
            return std::filesystem::hash_value(path);
        }
    };

    ExclusiveReferenceGuard<std::filesystem::path, PathHash> counts_;
};

} // namespace glyphora
