#include "lists/GridTargeting.h"

#include <algorithm>

namespace glyphora {

std::optional<std::size_t> gridTarget(std::optional<std::size_t> current, GridTargetMove move, KeyScrollStep step,
                                      const GridTargetShape& shape)
{
    if (shape.count == 0)
        return std::nullopt;
    const auto count = static_cast<std::int64_t>(shape.count);
    const std::int64_t last = count - 1;
    const bool forward = move == GridTargetMove::next || move == GridTargetMove::down;
    // Home and End reach the first and the last cell from anywhere, with
    // or without a target.
    if ((move == GridTargetMove::up || move == GridTargetMove::down) && step == KeyScrollStep::document)
        return static_cast<std::size_t>(forward ? last : 0);
    // A target the grid no longer has counts as none.
    if (!current || static_cast<std::int64_t>(*current) > last)
        return static_cast<std::size_t>(forward ? 0 : last);
    const auto here = static_cast<std::int64_t>(*current);
    const std::int64_t cols = std::max<std::int64_t>(1, shape.cols);

    std::int64_t target = here;
    switch (move) {
    case GridTargetMove::previous: target = std::max<std::int64_t>(0, here - 1); break;
    case GridTargetMove::next: target = std::min(last, here + 1); break;
    case GridTargetMove::up:
    case GridTargetMove::down: {
        if (step == KeyScrollStep::document) {
            target = forward ? last : 0;
            break;
        }
        const std::int64_t rows = step == KeyScrollStep::page ? std::max<std::int64_t>(1, shape.visibleRows) : 1;
        if (forward) {
            const std::int64_t below = here + rows * cols;
            // Short of a whole step: the same column in the last row, else the last cell.
            const std::int64_t lastRowStart = last / cols * cols;
            if (below <= last)
                target = below;
            else if (lastRowStart > here / cols * cols)
                target = std::min(last, lastRowStart + here % cols);
        } else {
            const std::int64_t above = here - rows * cols;
            if (above >= 0)
                target = above;
            else if (here >= cols)
                target = here % cols;
        }
        break;
    }
    }
    return static_cast<std::size_t>(target);
}

} // namespace glyphora
