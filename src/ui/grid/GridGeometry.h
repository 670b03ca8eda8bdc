#pragma once
// The arithmetic of the virtualised grid (ui/grid/qt/GridView): how many columns
// and rows it has, where each cell lies, how large the whole grid is, which
// cells a rectangle meets, where its lines go, and how a scroll offset
// becomes a position (a cell index and a fraction of a row) that survives a
// change of the column count, and back.
//
// Coordinates are the grid's own: y grows downwards, the first row at the
// top. Cell sizes are whole points; conversions to integers truncate towards
// zero and rounding is half away from zero. Pure values, any thread.

#include "foundation/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphora {

// How the cells of a row share its width.
enum class GridLayoutMode : std::uint8_t {
    // The spare width spread between the columns: full rows touch both paddings.
    justify,
    // The row block centred, the spare width split between its two sides.
    center,
    // The cells widened to fill the row, the first columns a point wider.
    fill,
    // Every cell as wide as the grid.
    single,
};

// Which dimension of the grid is given from outside. Cells are numbered row
// by row either way.
enum class GridOrientation : std::uint8_t {
    // The width is given; the grid grows downwards.
    horizontal,
    // The height is given; the grid grows sideways.
    vertical,
};

// A place in the grid. With a remainder it is a stored scroll position: the
// first cell of the row at the top and how far into that row (a fraction of
// the row pitch), with `offset` the part of the top padding above the view.
// Without one it asks to reveal the cell `cellIndex`, with `offset` the
// vertical inset of its frame (none: one grid line around it).
struct GridScrollPos {
    std::int64_t cellIndex = 0;
    std::optional<double> remainder;
    std::optional<double> offset;

    // The top of the grid.
    static GridScrollPos top() { return {0, 0.0, std::nullopt}; }
    static GridScrollPos reveal(std::int64_t index, std::optional<double> inset = std::nullopt)
    {
        return {index, std::nullopt, inset};
    }
    bool isReveal() const { return !remainder.has_value(); }
    friend bool operator==(const GridScrollPos&, const GridScrollPos&) = default;
};

// First and last cell index, inclusive.
struct GridIndexRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    friend bool operator==(const GridIndexRange&, const GridIndexRange&) = default;
};

struct GridGeometry {
    // What the grid knows: set by its owner, `cols` and `rows` from
    // dimensions() after every reload.
    int cellWidth = 0;
    int cellHeight = 0;
    std::int64_t cellCount = 0;
    // The thickness of a grid line, which is also the space between cells.
    int gridSize = 0;
    // The margin on all four sides.
    int padding = 0;
    GridLayoutMode layout = GridLayoutMode::justify;
    GridOrientation fixedDimension = GridOrientation::horizontal;
    std::int64_t cols = 1;
    std::int64_t rows = 1;
    // The grid's own size (its width is the given one for a horizontal grid).
    Size bounds;
    // The last content size the grid reported.
    Size intrinsicSize;
    bool rightToLeft = false;

    int rowPitch() const { return cellHeight + gridSize; }

    struct Dimensions {
        std::int64_t rows = 1;
        std::int64_t cols = 1;
        friend bool operator==(const Dimensions&, const Dimensions&) = default;
    };
    // The counts for the current bounds (at least one of each; an empty grid
    // has one row).
    Dimensions dimensions() const;
    // The whole grid, padding included.
    Size contentSize() const;
    // The frame of a cell, from the right in a right-to-left interface unless
    // `ignoringLayoutDirection`.
    Rect rectForCell(std::int64_t index, bool ignoringLayoutDirection = false) const;
    // The first and last cell of the rows that meet the rectangle, clamped to
    // the cells there are; none when there is no cell or the row pitch is
    // under a point (nothing can be laid out then).
    std::optional<GridIndexRange> indexRange(const Rect& rect) const;
    // The rectangle covered by the whole rows of the displayed cells (with the
    // top and bottom padding at the ends of the grid); x and width those of
    // `asked`, truncated. The zero rectangle when nothing is displayed.
    Rect preparedRect(const Rect& asked, const std::optional<GridIndexRange>& displayed) const;
    // The position shown when the visible part of the grid starts at
    // `visibleTop`.
    GridScrollPos scrollPos(double visibleTop) const;
    // The top of the visible rectangle that shows the position: for a stored
    // one kept within the scrollable range; for a reveal request the least
    // scrolling that shows the cell.
    double offsetFor(const GridScrollPos& pos, const Rect& visible) const;

    // The grid lines that cross `dirty`, each a filled rectangle `lineWidth`
    // thick: a horizontal one below every row but the last rows' beyond the
    // rectangle (none above the first row) and a vertical one centred in
    // every gap between neighbouring columns. On screen the lines are
    // `gridSize` thick; on paper half as thick (printLineWidth).
    std::vector<Rect> lineRects(const Rect& dirty, double lineWidth) const;
    double screenLineWidth() const { return gridSize; }
    double printLineWidth() const { return gridSize / 2.0; }

private:
    double availableWidth() const;
};

} // namespace glyphora
