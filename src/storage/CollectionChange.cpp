#include "storage/CollectionChange.h"

namespace glyphora {

CollectionChange::Index translatedIndex(CollectionChange::Index index,
                                        const std::vector<CollectionChange::Index>& deletions,
                                        const std::vector<CollectionChange::Index>& insertions)
{
    CollectionChange::Index removedBefore = 0;
    for (auto deletion : deletions) {
        if (deletion >= index)
            break;
        ++removedBefore;
    }
    CollectionChange::Index position = index - removedBefore;
    for (auto insertion : insertions) {
        if (position < insertion)
            return position;
        ++position;
    }
    return position;
}

} // namespace glyphora
