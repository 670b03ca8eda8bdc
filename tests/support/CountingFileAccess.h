#pragma once
// An access registry that only counts: how many holders each path has, as
// the shared one would, without opening anything. For the tests of code
// that must give back every count it takes.

#include "foundation/FileAccessing.h"

#include <filesystem>
#include <map>
#include <vector>

namespace glyphora::testing {

class CountingFileAccess final : public FileAccessing {
public:
    // Paths held now, with their holder counts.
    std::map<std::filesystem::path, int> held;
    // Calls of markAccessed.
    int marks = 0;

    bool startAccessing(const std::filesystem::path& path, FileAccessScope) override { return ++held[path] > 0; }
    void stopAccessing(const std::filesystem::path& path) override
    {
        if (--held[path] == 0)
            held.erase(path);
    }
    std::vector<std::filesystem::path> markAccessed(const std::vector<std::filesystem::path>& paths) override
    {
        ++marks;
        for (const auto& path : paths)
            ++held[path];
        return paths;
    }
    void stopAccessing(const std::vector<std::filesystem::path>& paths) override
    {
        for (const auto& path : paths)
            stopAccessing(path);
    }
};

} // namespace glyphora::testing
