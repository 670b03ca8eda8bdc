#include "ui/grid/GridPages.h"

#include <algorithm>
#include <cmath>

namespace glyphora::GridPages {

GridGeometry laidOutFor(GridGeometry grid, const Size& pageSize)
{
    if (grid.fixedDimension == GridOrientation::horizontal)
        grid.bounds.width = pageSize.width;
    const auto dimensions = grid.dimensions();
    grid.rows = dimensions.rows;
    grid.cols = dimensions.cols;
    grid.intrinsicSize = grid.contentSize();
    grid.bounds.height = grid.intrinsicSize.height;
    return grid;
}

std::vector<Rect> pageRects(const GridGeometry& laidOut, const Size& pageSize)
{
    const double total = laidOut.contentSize().height;
    const double pitch = laidOut.rowPitch();
    const double pageHeight = pageSize.height;
    auto page = [&pageSize](double top, double bottom) { return Rect{{0, top}, {pageSize.width, bottom - top}}; };
    if (pageHeight < 1 || pitch < 1 || total <= pageHeight + rowTolerance)
        return {page(0, std::max(0.0, total))};

    std::vector<Rect> pages;
    const double padding = laidOut.padding;
    const double gridSize = laidOut.gridSize;
    double top = 0;
    while (top < total) {
        const double limit = top + pageHeight + rowTolerance;
        if (total <= limit) {
            pages.push_back(page(top, total));
            break;
        }
        // The rows 0…n−1 end (without the line below) at padding + n × pitch − gridSize.
        const auto fitting = static_cast<std::int64_t>(std::floor((limit - padding + gridSize) / pitch));
        if (fitting >= laidOut.rows) {
            // Every row fits; the bottom padding is blank.
            pages.push_back(page(top, total));
            break;
        }
        const double boundary = padding + static_cast<double>(fitting) * pitch;
        // No whole row ends on this page: the row is cut at the page's end.
        const double bottom = fitting >= 1 && boundary > top ? boundary : top + pageHeight;
        pages.push_back(page(top, bottom));
        top = bottom;
    }
    return pages;
}

} // namespace glyphora::GridPages
