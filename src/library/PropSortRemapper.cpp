#include "library/PropSortRemapper.h"

#include <algorithm>

namespace glyphora {

std::vector<CollectionChange::Index> finalInsertionPositions(const std::vector<CollectionChange::Index>& recorded)
{
    std::vector<CollectionChange::Index> positions = recorded;
    // Every later insertion at or before a row pushes that row down by one.
    for (std::size_t i = 0; i < positions.size(); ++i)
        for (std::size_t later = i + 1; later < recorded.size(); ++later)
            if (recorded[later] <= positions[i])
                ++positions[i];
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace glyphora
