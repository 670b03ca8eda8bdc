#include "lists/FontDragDescriptor.h"

namespace glyphora {

FontItemDescriptor fontDragDescriptor(const std::vector<ManagedFont>& dragged, const ManagedFont& primary,
                                      std::string allTitle)
{
    FontItemDescriptor descriptor;
    for (const ManagedFont& font : dragged)
        descriptor.fontIDs.push_back(font.id);
    descriptor.primaryID = primary.id;
    descriptor.primaryTitle = primary.localizedDisplayName.value_or(primary.displayName);
    descriptor.allTitle = std::move(allTitle);
    descriptor.allBadge = dragged.size() > 1 ? std::to_string(dragged.size()) : std::string();
    return descriptor;
}

} // namespace glyphora
