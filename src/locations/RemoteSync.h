#pragma once
// The outcome of one download of a remote location, as the import of what
// it fetched needs it: the folder prefix of the synced families and each
// family's download, by the subfolder it was stored in.

#include <string>
#include <vector>

namespace glyphora {

struct RemoteSync {
    struct Download {
        std::string family;
        bool succeeded = false;
        // The family's subfolder below the prefix.
        std::string subdir;
        // Ids of the family's classification tags.
        std::vector<std::string> tags;
    };
    // A path prefix that the files of the synced families begin with.
    std::string dirPrefix;
    std::vector<Download> downloads;

    // The families whose download failed.
    std::vector<std::string> failedFamilies() const;
};

} // namespace glyphora
