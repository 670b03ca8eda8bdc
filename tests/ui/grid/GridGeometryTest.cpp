#include "ui/grid/GridGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

Rect gridRect(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

// Cells of 100 x 60 with one-point lines and a padding of 10, reloaded as the
// grid view reloads: the counts from the bounds, then the content size.
GridGeometry sampleGrid(double width, std::int64_t cells, GridLayoutMode layout = GridLayoutMode::justify)
{
    GridGeometry grid;
    grid.cellWidth = 100;
    grid.cellHeight = 60;
    grid.gridSize = 1;
    grid.padding = 10;
    grid.cellCount = cells;
    grid.layout = layout;
    grid.bounds = {width, 0};
    const auto dims = grid.dimensions();
    grid.rows = dims.rows;
    grid.cols = dims.cols;
    grid.intrinsicSize = grid.contentSize();
    grid.bounds.height = grid.intrinsicSize.height;
    return grid;
}

double maxX(const Rect& rect) { return rect.origin.x + rect.size.width; }

} // namespace

TEST(GridGeometry, CountsAndContentSize)
{
    struct Case {
        std::string what;
        double width;
        int cellWidth;
        std::int64_t cells;
        std::int64_t rows, cols;
        Size content;
    };
    const std::vector<Case> cases = {
        {"(1000 + 1 - 20) / 101 columns", 1000, 100, 20, 3, 9, {928, 202}},
        {"an empty grid still has a row", 1000, 100, 0, 1, 9, {928, 80}},
        {"a cell width of 0 gives one column", 1000, 0, 20, 20, 1, {20, 20 * 61 - 1 + 20}},
        {"a grid narrower than a cell keeps one column", 50, 100, 3, 3, 1, {120, 3 * 61 - 1 + 20}},
    };
    for (const Case& c : cases) {
        GridGeometry grid = sampleGrid(c.width, c.cells);
        grid.cellWidth = c.cellWidth;
        const auto dims = grid.dimensions();
        grid.rows = dims.rows;
        grid.cols = dims.cols;
        EXPECT_EQ(dims, (GridGeometry::Dimensions{c.rows, c.cols})) << c.what;
        EXPECT_EQ(grid.contentSize(), c.content) << c.what;
    }
}

TEST(GridGeometry, AVerticalGridGrowsSideways)
{
    GridGeometry grid = sampleGrid(1000, 20);
    grid.fixedDimension = GridOrientation::vertical;
    grid.bounds = {0, 300};
    // (300 + 1 - 20) / 61 = 4 rows, 5 columns.
    EXPECT_EQ(grid.dimensions(), (GridGeometry::Dimensions{4, 5}));
}

TEST(GridGeometry, JustifiedRowsTouchBothPaddings)
{
    const GridGeometry grid = sampleGrid(1000, 20);
    EXPECT_EQ(grid.rectForCell(0), gridRect(10, 10, 100, 60));
    EXPECT_EQ(maxX(grid.rectForCell(8)), 990);
    // Second row, second column: the spare 72 points spread over 8 gaps.
    EXPECT_EQ(grid.rectForCell(10), gridRect(120, 71, 100, 60));

    // One column: the spare width stays on the right.
    EXPECT_EQ(sampleGrid(150, 3).rectForCell(1), gridRect(10, 71, 100, 60));

    // From the right the first cell ends a line and a gap short of the padding.
    GridGeometry rtl = sampleGrid(1000, 20);
    rtl.rightToLeft = true;
    EXPECT_EQ(rtl.rectForCell(0), gridRect(880, 10, 100, 60));
    EXPECT_EQ(rtl.rectForCell(0, true), gridRect(10, 10, 100, 60));
}

TEST(GridGeometry, FilledRowsTileWithoutGaps)
{
    // 983 available points over 9 columns: pitch 109, 3 points to spare.
    for (const bool rtl : {false, true}) {
        GridGeometry grid = sampleGrid(1003, 20, GridLayoutMode::fill);
        grid.rightToLeft = rtl;
        ASSERT_EQ(grid.cols, 9);
        std::vector<Rect> row;
        for (int c = 0; c < 9; ++c)
            row.push_back(grid.rectForCell(c));
        if (rtl)
            std::reverse(row.begin(), row.end());
        EXPECT_EQ(row.front().origin.x, 10) << rtl;
        EXPECT_EQ(maxX(row.back()), 993) << rtl;
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_EQ(row[i + 1].origin.x, maxX(row[i]) + 1) << rtl << " gap after column " << i;
    }
    const GridGeometry grid = sampleGrid(1003, 20, GridLayoutMode::fill);
    // The first three columns are a point wider.
    EXPECT_EQ(grid.rectForCell(2).size.width, 109);
    EXPECT_EQ(grid.rectForCell(3).size.width, 108);
}

TEST(GridGeometry, CentredAndSingleLayouts)
{
    // 72 spare points, 36 on each side.
    const GridGeometry centred = sampleGrid(1000, 20, GridLayoutMode::center);
    EXPECT_EQ(centred.rectForCell(0).origin.x, 46);
    EXPECT_EQ(maxX(centred.rectForCell(8)), 954);

    const GridGeometry single = sampleGrid(1000, 20, GridLayoutMode::single);
    EXPECT_EQ(single.rectForCell(0), gridRect(10, 10, 980, 60));
    // The columns still follow the cell width: one row shares one frame.
    EXPECT_EQ(single.rectForCell(4), single.rectForCell(0));
}

TEST(GridGeometry, IndexRangesCoverWholeRows)
{
    const GridGeometry grid = sampleGrid(1000, 20);
    struct Case {
        std::string what;
        Rect rect;
        GridIndexRange expected;
    };
    const std::vector<Case> cases = {
        {"inside the top padding", gridRect(0, 0, 1000, 5), {0, 0}},
        {"the second row exactly", gridRect(0, 71, 1000, 61), {9, 17}},
        {"a sliver of two rows", gridRect(0, 125, 10, 10), {9, 19}},
        {"below the last row", gridRect(0, 1000, 1000, 100), {19, 19}},
        {"the whole grid", gridRect(0, 0, 1000, 202), {0, 19}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.indexRange(c.rect), c.expected) << c.what;

    GridGeometry flat = grid;
    flat.cellHeight = 0;
    flat.gridSize = 0;
    EXPECT_EQ(flat.indexRange(gridRect(0, 0, 1000, 500)), std::nullopt) << "a row pitch of 0 lays out nothing";
    EXPECT_EQ(sampleGrid(1000, 0).indexRange(gridRect(0, 0, 1000, 500)), std::nullopt);
}

TEST(GridGeometry, PreparedRectsIncludeThePaddingAtTheEnds)
{
    const GridGeometry grid = sampleGrid(1000, 20);
    const Rect asked = gridRect(0.5, 100, 999.7, 10);
    EXPECT_EQ(grid.preparedRect(asked, std::nullopt), Rect{});
    EXPECT_EQ(grid.preparedRect(asked, GridIndexRange{0, 8}), gridRect(0, 0, 999, 71));
    EXPECT_EQ(grid.preparedRect(asked, GridIndexRange{9, 17}), gridRect(0, 71, 999, 61));
    // The last row brings the bottom padding but not the line below it.
    EXPECT_EQ(grid.preparedRect(asked, GridIndexRange{0, 19}), gridRect(0, 0, 999, 202));
}

TEST(GridGeometry, ScrollPositionsSurviveAChangeOfColumns)
{
    GridGeometry grid = sampleGrid(423, 40);
    ASSERT_EQ(grid.cols, 4);
    const Rect visible = gridRect(0, 0, 423, 200);
    EXPECT_EQ(grid.scrollPos(0), GridScrollPos::top());
    EXPECT_EQ(grid.offsetFor(GridScrollPos::top(), visible), 0);

    // The top of row 3 (cells 12...15) at the top of the view.
    const GridScrollPos pos = grid.scrollPos(10 + 3 * 61);
    EXPECT_EQ(pos, (GridScrollPos{12, 0.0, 10.0}));
    // A quarter row further: still row 3, a quarter in.
    const GridScrollPos inside = grid.scrollPos(10 + 3.25 * 61);
    EXPECT_EQ(inside.cellIndex, 12);
    EXPECT_DOUBLE_EQ(*inside.remainder, 0.25);
    // Past the middle of row 3 the nearest row is 4, a little above it.
    const GridScrollPos late = grid.scrollPos(10 + 3.75 * 61);
    EXPECT_EQ(late.cellIndex, 16);
    EXPECT_DOUBLE_EQ(*late.remainder, -0.25);

    // Six columns now: cell 12 lies on row 2, not row 3.
    grid = sampleGrid(625, 40);
    ASSERT_EQ(grid.cols, 6);
    EXPECT_EQ(grid.offsetFor(pos, visible), 10 + 2 * 61);

    // Stored positions stay within the scrollable range.
    EXPECT_EQ(grid.offsetFor(GridScrollPos{39, 0.0, 10.0}, visible), grid.intrinsicSize.height - 200);
    EXPECT_EQ(grid.offsetFor(GridScrollPos{0, -0.4, 0.0}, visible), 0);

    GridGeometry flat = grid;
    flat.cellHeight = 0;
    flat.gridSize = 0;
    EXPECT_EQ(flat.scrollPos(500), GridScrollPos::top());
}

TEST(GridGeometry, RevealingScrollsOnlyAsFarAsNeeded)
{
    const GridGeometry grid = sampleGrid(423, 40);
    struct Case {
        std::string what;
        GridScrollPos pos;
        Rect visible;
        double expected;
    };
    const std::vector<Case> cases = {
        {"fully visible: no scrolling", GridScrollPos::reveal(1), gridRect(0, 0, 423, 200), 0},
        // Row 3 spans 193...253; with a line around it, 192...254.
        {"below: its bottom line at the bottom", GridScrollPos::reveal(12), gridRect(0, 0, 423, 200), 54},
        {"above: its top line at the top", GridScrollPos::reveal(0), gridRect(0, 300, 423, 200), 9},
        {"an inset replaces the line", GridScrollPos::reveal(12, 5.0), gridRect(0, 0, 423, 200), 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.offsetFor(c.pos, c.visible), c.expected) << c.what;
}

TEST(GridGeometry, LinesLieInTheGapsAndAreThinnerOnPaper)
{
    const GridGeometry grid = sampleGrid(1000, 20);
    const Rect dirty = gridRect(0, 0, 1000, 202);

    const std::vector<Rect> screen = grid.lineRects(dirty, grid.screenLineWidth());
    // Three horizontal lines below rows, none above the first, then 8 vertical ones.
    ASSERT_EQ(screen.size(), 3u + 8u);
    EXPECT_EQ(screen[0], gridRect(0, 70, 1000, 1));
    EXPECT_EQ(screen[1], gridRect(0, 131, 1000, 1));
    // Columns 0 and 1 leave the gap 110...120; its line is centred in it.
    EXPECT_EQ(screen[3], gridRect(114.5, 0, 1, 202));

    const std::vector<Rect> paper = grid.lineRects(dirty, grid.printLineWidth());
    ASSERT_EQ(paper.size(), screen.size());
    EXPECT_EQ(paper[0], gridRect(0, 70.5, 1000, 0.5));

    // A dirty rectangle lower down gets the lines of its own rows.
    const std::vector<Rect> lower = grid.lineRects(gridRect(0, 100, 1000, 40), 1);
    ASSERT_GE(lower.size(), 2u);
    EXPECT_EQ(lower[1], gridRect(0, 131, 1000, 1));

    GridGeometry noLines = grid;
    noLines.gridSize = 0;
    EXPECT_TRUE(noLines.lineRects(dirty, 1).empty());
}
