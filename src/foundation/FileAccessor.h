#pragma once
// Counts, per path, the holders that currently want access to a file or
// folder, so that the system's opening call runs only for the first holder
// and its closing call only when the last holder lets go. One shared instance
// serves the whole process; its count map is guarded by one mutex, and the
// system's calls are always made outside that mutex.
//
// Paths are keys as written, made absolute and with "." components, repeated
// and trailing separators removed; links are not followed, so a start and its
// stop always find the same entry even if the file moved in between.

#include "foundation/ExclusiveReferenceGuard.h"
#include "foundation/FileAccessing.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace glyphora {

class FileAccessor final : public FileAccessing {
public:
    explicit FileAccessor(std::shared_ptr<FileAccessBackend> backend = std::make_shared<SystemFileAccessBackend>());

    // The process-wide instance, made on first use.
    static const std::shared_ptr<FileAccessor>& shared();

    bool startAccessing(const std::filesystem::path& path, FileAccessScope scope = FileAccessScope::read) override;
    void stopAccessing(const std::filesystem::path& path) override;
    std::vector<std::filesystem::path> markAccessed(const std::vector<std::filesystem::path>& paths) override;
    void stopAccessing(const std::vector<std::filesystem::path>& paths) override;

    // The one-path count step of markAccessed, for a caller that holds its own
    // lock around it. True when the path was not held before.
    bool markAccessed(const std::filesystem::path& path);

    // Closes the system's access to every path that no holder has taken over
    // (files handed to the program whose access nobody counted).
    void stopAccessingUnheld(const std::vector<std::filesystem::path>& paths);

    // The number of distinct paths held now.
    std::size_t accessedCount();

    // The number of holders of one path, 0 when it is not held.
    int64_t holderCount(const std::filesystem::path& path);

    // The key a path is counted under (see above); empty for a path that can
    // never be held.
    static std::filesystem::path accessKey(const std::filesystem::path& path);

private:
    struct PathHash {
        std::size_t operator()(const std::filesystem::path& path) const noexcept
        {
            return std::filesystem::hash_value(path);
        }
    };

    std::shared_ptr<FileAccessBackend> backend_;
    ExclusiveReferenceGuard<std::filesystem::path, PathHash> accessGuard_;
};

} // namespace glyphora
