// Cutting a printed grid into pages between whole rows.

#include "ui/grid/GridPages.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// 100 × 60 cells, lines 1, padding 10: the row pitch is 61.
GridGeometry printedGrid(std::int64_t cells, int cellHeight = 60)
{
    GridGeometry grid;
    grid.cellWidth = 100;
    grid.cellHeight = cellHeight;
    grid.gridSize = 1;
    grid.padding = 10;
    grid.cellCount = cells;
    return grid;
}

std::vector<std::pair<double, double>> pageSpans(const std::vector<Rect>& pages)
{
    std::vector<std::pair<double, double>> spans;
    for (const Rect& page : pages)
        spans.emplace_back(page.origin.y, page.origin.y + page.size.height);
    return spans;
}

TEST(GridPages, LaysTheGridOutAtThePageWidth)
{
    const GridGeometry grid = GridPages::laidOutFor(printedGrid(20), {1000, 300});
    EXPECT_EQ(grid.cols, 9);
    EXPECT_EQ(grid.rows, 3);
    EXPECT_EQ(grid.contentSize(), (Size{928, 202}));
    const GridGeometry narrow = GridPages::laidOutFor(printedGrid(20), {500, 300});
    EXPECT_EQ(narrow.cols, 4);
    EXPECT_EQ(narrow.rows, 5);
}

TEST(GridPages, CutsBetweenWholeRows)
{
    using Spans = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        std::int64_t cells;
        int cellHeight;
        double pageHeight;
        Spans expected;
    };
    // 20 cells in 9 columns: 3 rows ending at 70, 131 and 192, 202 high.
    const Case cases[] = {
        {"one row a page", 20, 60, 100, {{0, 71}, {71, 132}, {132, 202}}},
        {"two rows, then the rest", 20, 60, 125, {{0, 132}, {132, 202}}},
        {"a row 10 over the page still fits", 20, 60, 121, {{0, 132}, {132, 202}}},
        {"11 over does not", 20, 60, 120, {{0, 71}, {71, 202}}},
        {"everything on one page", 20, 60, 202, {{0, 202}}},
        {"the bottom padding may overhang", 20, 60, 185, {{0, 202}}},
        {"an empty grid prints its one empty row", 0, 60, 100, {{0, 80}}},
        // Cells 300 high on pages 100 high: the row is cut where the page ends.
        {"a row taller than a page", 9, 300, 100, {{0, 100}, {100, 200}, {200, 320}}},
        {"no page height", 20, 60, 0, {{0, 202}}},
    };
    for (const Case& c : cases) {
        const Size page{1000, c.pageHeight};
        const GridGeometry grid = GridPages::laidOutFor(printedGrid(c.cells, c.cellHeight), page);
        const auto pages = GridPages::pageRects(grid, page);
        EXPECT_EQ(pageSpans(pages), c.expected) << c.name;
        for (const Rect& r : pages)
            EXPECT_EQ(r.size.width, 1000) << c.name;
    }
}

} // namespace
} // namespace glyphora
