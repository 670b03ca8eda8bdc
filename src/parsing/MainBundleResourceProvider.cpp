#include "parsing/MainBundleResourceProvider.h"

#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "base/paths/Paths.h"

#include <array>
#include <system_error>

namespace glyphora {

namespace fs = std::filesystem;

fs::path MainBundleResourceProvider::url(const std::string& resource, const std::optional<std::string>& extension,
                                         const std::optional<std::string>& subdirectory) const
{
    const fs::path resources = paths::resources();
    const std::string fileName = extension ? resource + "." + *extension : resource;
    fs::path candidate = resources;
    if (subdirectory)
        candidate /= *subdirectory;
    candidate /= fileName;
    std::error_code error;
    if (fs::exists(candidate, error))
        return candidate;

    // Each step of the path with its access summary, so that a log shows
    // where the lookup broke off.
    const std::array<std::string, 3> components {resources.string(), subdirectory.value_or(""), fileName};
    std::string path;
    std::string text;
    for (const std::string& component : components) {
        path += "/" + component;
        text += "/" + component + " [" + permissionInfo(path) + "]";
    }
    raise(ResourceError::couldNotGetResource, text);
}

} // namespace glyphora
