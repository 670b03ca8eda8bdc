#pragma once
// Where the navigation keys move a font grid's target (the cell the last
// click or key chose). Left and Right step to the neighbouring cell, Up and
// Down to the cell above or below; a page moves by the rows in view, the
// document step to the first or last cell. A move never leaves the grid: a
// step up or down that would pass the first or last row lands on that row in
// the same column (on the last cell when the last row is shorter), and at an
// edge the target stays. Without a target (or with one the grid no longer
// has) the forward moves start at the first cell and the backward ones at the
// last. Pure values, any thread.

#include "ui/gestures/KeyScrolling.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace glyphora {

enum class GridTargetMove : std::uint8_t { previous, next, up, down };

struct GridTargetShape {
    std::size_t count = 0;
    std::int64_t cols = 1;
    // Whole rows in view; a page moves by at least one row.
    std::int64_t visibleRows = 1;
};

// The new target; none for an empty grid.
std::optional<std::size_t> gridTarget(std::optional<std::size_t> current, GridTargetMove move, KeyScrollStep step,
                                      const GridTargetShape& shape);

} // namespace glyphora
