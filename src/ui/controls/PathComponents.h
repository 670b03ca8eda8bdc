#pragma once
// The components a path control shows for a file: one per folder from the
// root down to the file, each with the full path it stands for. With a
// starting folder the components begin at that folder.

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct PathComponent {
    // The name shown: the folder's or file's name, "/" for the root.
    std::string title;
    // The full path of the folder or file.
    std::string path;
    friend bool operator==(const PathComponent&, const PathComponent&) = default;
};

// The components of an absolute path. A relative path (one trailing "/"
// dropped) that equals one component's path, compared exactly, makes that
// component the first one; one that matches none leaves every component.
// Empty components (doubled or trailing "/") are skipped.
std::vector<PathComponent> pathComponents(const std::string& filePath,
                                          const std::optional<std::string>& relativePath = std::nullopt);

} // namespace glyphora
