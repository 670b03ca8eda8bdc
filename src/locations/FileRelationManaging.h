#pragma once
// Whoever keeps track of a font file's companion files, so that they leave
// with it when it is moved to the Trash or deleted.

#include <filesystem>

namespace glyphora {

class FileRelationManaging {
public:
    virtual ~FileRelationManaging() = default;

    // The file was just moved to the Trash (or deleted, with forceDelete):
    // its companions go the same way. Failures are handled (logged) there.
    virtual void removeRelations(const std::filesystem::path& url, bool forceDelete) = 0;
};

} // namespace glyphora
