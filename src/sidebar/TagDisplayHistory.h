#pragma once
// The overview's memory of the tags it showed before the Quick Collection:
// opening the Quick Collection and coming back to the same tags returns to
// the scroll position they had, once; any other change starts at the top.
// A plain value, held by its owner. Main thread only.

#include "library/Tag.h"
#include "ui/grid/GridGeometry.h"

#include <vector>

namespace glyphora {

struct TagDisplayHistory {
    std::vector<Tag> previousTags;
    // A stored position (the top), never a reveal request.
    GridScrollPos previousScrollPos = GridScrollPos::top();

    // Where to scroll to when `tags` replace `shownTags`, which were shown at
    // `current`.
    GridScrollPos scrollPosition(const std::vector<Tag>& tags, const std::vector<Tag>& shownTags,
                             const GridScrollPos& current);
};

} // namespace glyphora
