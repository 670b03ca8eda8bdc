#include "locations/RemoteSync.h"

namespace glyphora {

std::vector<std::string> RemoteSync::failedFamilies() const
{
    std::vector<std::string> families;
    for (const auto& download : downloads)
        if (!download.succeeded)
            families.push_back(download.family);
    return families;
}

} // namespace glyphora
