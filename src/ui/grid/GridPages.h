#pragma once
// Printing a grid (ui/grid/GridGeometry): the grid is laid out at the width of
// the page and cut into pages between whole rows, so no row of cells is
// split across two sheets. A row still counts as fitting when it overhangs
// the page by at most `rowTolerance` points (the page margins take that);
// only a row taller than a whole page is cut inside. The first page takes
// the top padding, the last one the bottom padding. Pure values, any thread.

#include "foundation/Geometry.h"
#include "ui/grid/GridGeometry.h"

#include <vector>

namespace glyphora::GridPages {

inline constexpr double rowTolerance = 10;

// The grid as it prints on pages of that size: its width the page's, its
// rows and columns counted again (a horizontal grid; a vertical one keeps
// its height).
GridGeometry laidOutFor(GridGeometry grid, const Size& pageSize);

// The part of the laid-out grid on each page, top to bottom: the page's
// width, from the end of the page before to the last row boundary that
// fits. Together they cover the whole grid once. One page for an empty
// grid; a page height under a point prints everything on one page.
std::vector<Rect> pageRects(const GridGeometry& laidOut, const Size& pageSize);

} // namespace glyphora::GridPages
