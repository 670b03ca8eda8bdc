#include "storage/repos/FontKeys.h"

#include <unordered_set>

namespace glyphora {

FontKeys FontKeys::of(const std::vector<ManagedFont>& fonts)
{
    FontKeys made;
    std::unordered_set<ObjectKey> seen;
    made.ids.reserve(fonts.size());
    for (const auto& font : fonts) {
        made.ids.push_back(font.id);
        if (seen.insert(font.key).second)
            made.keys.push_back(font.key);
    }
    if (!fonts.empty())
        made.first = fonts.front().key;
    return made;
}

} // namespace glyphora
