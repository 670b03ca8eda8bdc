#pragma once
// Imports files dropped on the sidebar: into the library, and with a tag
// when they were dropped on one (Alt held: with the tag's counterpart).
// Only local files reach it. Main thread.

#include "library/Tag.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace glyphora {

class ImportDropHandler {
public:
    virtual ~ImportDropHandler() = default;
    virtual void importDroppedFiles(const std::vector<std::filesystem::path>& files, const std::optional<Tag>& tag) = 0;
};

} // namespace glyphora
