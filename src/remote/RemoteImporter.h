#pragma once
// What the remote catalogue's options ask of the program: importing a folder
// as the remote location with the remote its marker will hold, and syncing a
// remote location again after one of its options changed. The application
// coordinator answers. Main thread.

#include "library/Tag.h"
#include "locations/DirMeta.h"

#include <filesystem>

namespace glyphora {

class RemoteImporter {
public:
    virtual ~RemoteImporter() = default;
    virtual void importRemote(const Remote& remote, const std::filesystem::path& folder) = 0;
    virtual void refreshRemote(const Tag& location) = 0;
};

} // namespace glyphora
