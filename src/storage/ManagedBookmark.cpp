#include "storage/ManagedBookmark.h"

namespace glyphora {

std::filesystem::path ManagedBookmark::url() const
{
    std::filesystem::path url(path);
    if (isDirectory && !path.empty() && path.back() != '/')
        url += "/";
    return url;
}

} // namespace glyphora
