#include "library/FontSet.h"

#include "library/Container.h"

#include <algorithm>

namespace glyphora {

void FontCollecting::toggle(const std::vector<ManagedFont>& fonts)
{
    const bool holdsAll = std::all_of(fonts.begin(), fonts.end(), [this](const ManagedFont& font) { return contains(font); });
    if (holdsAll)
        remove(fonts);
    else
        add(fonts);
}

void FontCollecting::removeAll(const Container& container) { remove(container.managedFonts().toVector()); }

void FontSet::add(const std::vector<ManagedFont>& fonts)
{
    for (const ManagedFont& font : fonts)
        ids_.insert(font.id);
}

void FontSet::remove(const std::vector<ManagedFont>& fonts)
{
    for (const ManagedFont& font : fonts)
        ids_.erase(font.id);
}

std::vector<ManagedFont> FontSet::fonts(const Container& container) const
{
    if (ids_.empty())
        return {};
    return container.filtered(ids_);
}

} // namespace glyphora
