#pragma once
// Records the font files that the system's font list hands to the program, so
// that the access check of regular bookmarks accepts them even when no
// bookmark of the program covers them, and keeps the number of counted ones
// bounded: up to 1200 recorded files each hold one count in the shared access
// registry; once more are recorded, those counts are given back at once, and
// from then on recorded files that nobody else holds are closed again as they
// are used.
//
// Linux has no application sandbox, so this is bookkeeping: the counts and
// the closing calls go through the FileAccessor, whose system side opens and
// closes nothing. The logs still tell when the limit was crossed.
//
// Lock order: this protector's lock, then the registry's; the registry's
// system calls run after its lock is released.

#include "foundation/FileAccessor.h"
#include "foundation/Locks.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <vector>

namespace glyphora {

class ExtendedSandboxProtector {
public:
    static constexpr std::size_t threshold = 1200;

    explicit ExtendedSandboxProtector(std::shared_ptr<FileAccessor> fileAccessor = FileAccessor::shared());
    ExtendedSandboxProtector(const ExtendedSandboxProtector&) = delete;
    ExtendedSandboxProtector& operator=(const ExtendedSandboxProtector&) = delete;

    // The process-wide instance, made on first use over the shared FileAccessor.
    static std::shared_ptr<ExtendedSandboxProtector> shared();
    // Tests only: the next shared() makes a new instance.
    static void resetSharedForTesting();

    // Records font files. Below the limit each newly recorded file takes one
    // count; the call that takes the set over the limit gives all of them back.
    // Over the limit, the given files that nobody holds are closed.
    void extend(const std::vector<std::filesystem::path>& urls);
    // After font descriptors were made from these files: over the limit, the
    // recorded ones that nobody holds are closed. Below it, nothing happens.
    void relinquish(const std::vector<std::filesystem::path>& urls);
    // Whether the file was ever recorded (also after its access was given back).
    bool contains(const std::filesystem::path& url);

    // The number of recorded files.
    std::size_t count();

private:
    struct PathHash {
        std::size_t operator()(const std::filesystem::path& path) const noexcept
        {
            return std::filesystem::hash_value(path);
        }
    };

    bool isOverThreshold() const { return extensions_.size() > threshold; }

    std::shared_ptr<FileAccessor> fileAccessor_;
    ReadWriteLock lock_;
    // Under the registry's keys, so that membership and counts agree.
    std::unordered_set<std::filesystem::path, PathHash> extensions_;
};

} // namespace glyphora
