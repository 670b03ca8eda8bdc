#include "ui/controls/PathComponents.h"

#include <algorithm>

namespace glyphora {

std::vector<PathComponent> pathComponents(const std::string& filePath, const std::optional<std::string>& relativePath)
{
    std::vector<PathComponent> components;
    std::string running;
    if (filePath.starts_with('/')) {
        components.push_back({"/", "/"});
    }
    std::size_t start = 0;
    while (start <= filePath.size()) {
        std::size_t end = filePath.find('/', start);
        if (end == std::string::npos)
            end = filePath.size();
        if (end > start) {
            std::string name = filePath.substr(start, end - start);
            running += (running.empty() && !filePath.starts_with('/')) ? name : "/" + name;
            components.push_back({std::move(name), running});
        }
        start = end + 1;
    }
    if (!relativePath)
        return components;
    std::string folder = *relativePath;
    if (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    // From the end, so the deepest component of that path is the one kept.
    auto match = std::find_if(components.rbegin(), components.rend(),
                              [&](const PathComponent& component) { return component.path == folder; });
    if (match != components.rend())
        components.erase(components.begin(), std::prev(match.base()));
    return components;
}

} // namespace glyphora
