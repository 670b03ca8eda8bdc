#pragma once
// How services reach counted file access. The shared FileAccessor implements
// it; a service is constructed with the accessor it should use.

#include "foundation/FileAccessBackend.h"

#include <filesystem>
#include <vector>

namespace glyphora {

class FileAccessing {
public:
    virtual ~FileAccessing() = default;

    // Opens access to a path for one holder; false when access is refused.
    virtual bool startAccessing(const std::filesystem::path& path,
                                FileAccessScope scope = FileAccessScope::read) = 0;
    // Gives back one holder's access; giving back what was never taken does nothing.
    virtual void stopAccessing(const std::filesystem::path& path) = 0;
    // Counts one more holder for paths that the system opened by other means
    // (dropped or opened files, a folder chosen in a panel). Returns the paths
    // that were not held before, in input order.
    virtual std::vector<std::filesystem::path> markAccessed(const std::vector<std::filesystem::path>& paths) = 0;
    // Gives back one holder's access to each path.
    virtual void stopAccessing(const std::vector<std::filesystem::path>& paths) = 0;
};

} // namespace glyphora
