// Where the navigation keys move a font grid's target.

#include "lists/GridTargeting.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(GridTargeting, MovesWithinTheGrid)
{
    // 10 cells in 4 columns: rows 0–3, 4–7, 8–9; two rows in view.
    const GridTargetShape shape{10, 4, 2};
    using M = GridTargetMove;
    using S = KeyScrollStep;
    struct Case {
        const char* name;
        std::optional<std::size_t> from;
        M move;
        S step;
        std::optional<std::size_t> to;
    };
    const Case cases[] = {
        {"next", 5, M::next, S::line, 6},
        {"next at the last cell stays", 9, M::next, S::line, 9},
        {"previous", 4, M::previous, S::line, 3},
        {"previous at the first cell stays", 0, M::previous, S::line, 0},
        {"down a row", 1, M::down, S::line, 5},
        {"down into the short last row: the last cell", 6, M::down, S::line, 9},
        {"down in the last row stays", 8, M::down, S::line, 8},
        {"up a row", 6, M::up, S::line, 2},
        {"up in the first row stays", 2, M::up, S::line, 2},
        {"a page down: two rows", 1, M::down, S::page, 9},
        {"a page down past the end: the last row, same column", 4, M::down, S::page, 8},
        {"a page up past the top: the first row, same column", 6, M::up, S::page, 2},
        {"to the end", 2, M::down, S::document, 9},
        {"to the start", 7, M::up, S::document, 0},
        {"no target, forward: the first", std::nullopt, M::down, S::line, 0},
        {"no target, back: the last", std::nullopt, M::previous, S::line, 9},
        {"no target, Home: the first", std::nullopt, M::up, S::document, 0},
        {"no target, End: the last", std::nullopt, M::down, S::document, 9},
        {"a target beyond the grid counts as none", 42, M::next, S::line, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridTarget(c.from, c.move, c.step, shape), c.to) << c.name;
}

TEST(GridTargeting, AnEmptyGridHasNoTargetAndOddShapesStayInside)
{
    EXPECT_EQ(gridTarget(std::nullopt, GridTargetMove::next, KeyScrollStep::line, {0, 4, 2}), std::nullopt);
    EXPECT_EQ(gridTarget(3, GridTargetMove::down, KeyScrollStep::line, {0, 4, 2}), std::nullopt);
    // No columns or rows in view still moves by one row.
    EXPECT_EQ(gridTarget(0, GridTargetMove::down, KeyScrollStep::page, {5, 0, 0}), 1u);
    EXPECT_EQ(gridTarget(0, GridTargetMove::down, KeyScrollStep::page, {5, 2, 0}), 2u);
}

} // namespace
} // namespace glyphora
