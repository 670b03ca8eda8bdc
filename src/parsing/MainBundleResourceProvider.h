#pragma once
// Finds resources in the program's resources folder (paths::resources():
// $GLYPHORA_RESOURCES, the source tree's resources/ or the installed share
// folder).

#include "parsing/ResourceProviding.h"

namespace glyphora {

class MainBundleResourceProvider final : public ResourceURLProviding {
public:
    enum class ResourceError {
        // The message names each step of the path that was looked for, each
        // with its access summary: "/<resources> [RW- 755]/bin [?]/chars.bin [?]".
        couldNotGetResource,
    };

    std::filesystem::path url(const std::string& resource, const std::optional<std::string>& extension,
                              const std::optional<std::string>& subdirectory) const override;
};

} // namespace glyphora
