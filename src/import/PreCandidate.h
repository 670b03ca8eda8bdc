#pragma once
// One file found for import, as every import source hands it to the
// importer before anything has looked at its content.

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora {

struct PreCandidate {
    std::filesystem::path url;
    // Ids of the tags for every face read from the file (see ImportTag).
    std::vector<std::string> tags;
    // The file belongs to a remote family that the download before this
    // import fetched anew: when it is already stored, its faces are read again.
    bool isUpdated = false;

    bool operator==(const PreCandidate&) const = default;
};

} // namespace glyphora
