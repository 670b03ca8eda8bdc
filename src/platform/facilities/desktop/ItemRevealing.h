#pragma once
// Showing files or folders selected in the desktop's file manager. Paths
// travel as file:// URIs with every byte outside the unreserved set and "/"
// percent-encoded, never through a shell.

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora {

class ItemRevealing {
public:
    virtual ~ItemRevealing() = default;
    // Selects the items in a file manager window; false when none could be
    // asked to.
    virtual bool showItems(const std::vector<std::filesystem::path>& items) = 0;
};

// The file:// URI of an absolute path, percent-encoded byte by byte.
std::string fileURI(const std::filesystem::path& path);

} // namespace glyphora
