#pragma once
// The overview's memory of the tags it showed before the Quick Collection:
// opening the Quick Collection and coming back to the same tags returns to
// the scroll position they had, once; any other change starts at the top.
// A plain value, held by its owner. Main thread only.

#include "library/Tag.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace glyphora {

// A place in the font grid: the first visible cell, how far into it the view
// is scrolled, and an offset of the whole content.
struct ScrollPos {
    std::ptrdiff_t cellIndex = 0;
    std::optional<double> remainder = 0.0;
    std::optional<double> offset;

    // The top of the grid.
    static ScrollPos start() { return {}; }
    friend bool operator==(const ScrollPos&, const ScrollPos&) = default;
};

struct TagDisplayHistory {
    std::vector<Tag> previousTags;
    ScrollPos previousScrollPos;

    // Where to scroll to when `tags` replace `shownTags`, which were shown at
    // `current`.
    ScrollPos scrollPosition(const std::vector<Tag>& tags, const std::vector<Tag>& shownTags,
                             const ScrollPos& current);
};

} // namespace glyphora
