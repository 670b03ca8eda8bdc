#include "ui/grid/GridGeometry.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

std::int64_t truncated(double value) { return static_cast<std::int64_t>(value); }

// The count of `n` things in groups of `per`, at least one group.
std::int64_t groupsOf(std::int64_t n, std::int64_t per)
{
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(static_cast<double>(n) / per)));
}

// How many cells of `size` fit along `extent`, lines between them: n cells
// take n pitches minus one line.
std::int64_t fitting(double extent, int size, int gridSize, int padding)
{
    const std::int64_t pitch = static_cast<std::int64_t>(size) + gridSize;
    if (size == 0 || pitch <= 0)
        return 1;
    return std::max<std::int64_t>(1, (truncated(extent) + gridSize - 2 * static_cast<std::int64_t>(padding)) / pitch);
}

} // namespace

double GridGeometry::availableWidth() const
{
    const double extent = fixedDimension == GridOrientation::horizontal ? bounds.width : intrinsicSize.width;
    return static_cast<double>(truncated(extent) - 2 * static_cast<std::int64_t>(padding));
}

GridGeometry::Dimensions GridGeometry::dimensions() const
{
    Dimensions result;
    if (fixedDimension == GridOrientation::horizontal) {
        result.cols = fitting(bounds.width, cellWidth, gridSize, padding);
        result.rows = groupsOf(cellCount, result.cols);
    } else {
        result.rows = fitting(bounds.height, cellHeight, gridSize, padding);
        result.cols = groupsOf(cellCount, result.rows);
    }
    return result;
}

Size GridGeometry::contentSize() const
{
    return {static_cast<double>(cols * (cellWidth + gridSize) - gridSize + 2 * padding),
            static_cast<double>(rows * (cellHeight + gridSize) - gridSize + 2 * padding)};
}

Rect GridGeometry::rectForCell(std::int64_t index, bool ignoringLayoutDirection) const
{
    const double available = availableWidth();
    const std::int64_t columns = std::max<std::int64_t>(1, cols);
    double pitch = cellWidth + gridSize;
    if (layout == GridLayoutMode::fill)
        pitch = static_cast<double>((truncated(available) + gridSize) / columns);
    const double spare = pitch == 0 ? 0 : std::floor(std::fmod(available + gridSize, pitch));
    const std::int64_t row = index / columns;
    const std::int64_t column = index % columns;
    const auto c = static_cast<double>(column);
    const bool fromLeft = !rightToLeft || ignoringLayoutDirection;

    double x = 0;
    double width = cellWidth;
    switch (layout) {
    case GridLayoutMode::justify: {
        const double gap = columns >= 2 ? spare / static_cast<double>(columns - 1) : 0;
        // Placed from the right the first cell ends a line and a gap short of
        // the padding: the same steps taken from the other side.
        x = fromLeft ? std::round((pitch + gap) * c) : available - std::round((pitch + gap) * (c + 1));
        break;
    }
    case GridLayoutMode::center:
        x = fromLeft ? std::round(c * pitch + spare / 2) : available - std::round((c + 1) * pitch - spare / 2);
        break;
    case GridLayoutMode::fill: {
        // The first `spare` columns take a point more each. From the right
        // the row is the mirror image of the row from the left: steps of a
        // pitch from the right edge alone would leave the wider columns'
        // points out, open a double gap after them and push the last cell
        // into the padding.
        width = std::round(pitch - gridSize) + (spare > c ? 1 : 0);
        const double fromLeftX = std::round(c * pitch) + std::min(c, spare);
        x = fromLeft ? fromLeftX : available - fromLeftX - width;
        break;
    }
    case GridLayoutMode::single:
        x = 0;
        width = available;
        break;
    }
    const double y = static_cast<double>(row * rowPitch());
    return {{x + padding, y + padding}, {width, static_cast<double>(cellHeight)}};
}

std::optional<GridIndexRange> GridGeometry::indexRange(const Rect& rect) const
{
    const std::int64_t pitch = rowPitch();
    // Cells without height (and no lines) cannot be laid out in rows.
    if (pitch < 1 || cellCount < 1)
        return std::nullopt;
    const std::int64_t firstRow = (truncated(rect.origin.y) - padding) / pitch;
    const auto rowLimit = static_cast<std::int64_t>(
        std::ceil((rect.origin.y + rect.size.height - padding) / static_cast<double>(pitch)));
    const std::int64_t last = cellCount - 1;
    const auto clampIndex = [last](std::int64_t index) { return std::max<std::int64_t>(0, std::min(index, last)); };
    return GridIndexRange{clampIndex(firstRow * cols), clampIndex(rowLimit * cols - 1)};
}

Rect GridGeometry::preparedRect(const Rect& asked, const std::optional<GridIndexRange>& displayed) const
{
    if (!displayed)
        return {};
    const std::int64_t columns = std::max<std::int64_t>(1, cols);
    const double pitch = rowPitch();
    const std::int64_t firstRow = displayed->start / columns;
    const std::int64_t rowLimit = groupsOf(displayed->end + 1, columns);
    double y = static_cast<double>(firstRow) * pitch + padding;
    double height = static_cast<double>(rowLimit) * pitch + padding - y;
    if (firstRow == 0) {
        y -= padding;
        height += padding;
    }
    if (rowLimit == rows)
        height += padding - gridSize;
    return {{static_cast<double>(truncated(asked.origin.x)), y},
            {static_cast<double>(truncated(asked.size.width)), height}};
}

GridScrollPos GridGeometry::scrollPos(double visibleTop) const
{
    const double pitch = rowPitch();
    if (!(visibleTop > 0) || pitch < 1)
        return GridScrollPos::top();
    const double aboveView = std::min(visibleTop, static_cast<double>(padding));
    const double y = visibleTop - aboveView;
    const double row = std::round(y / pitch);
    return {truncated(row) * cols, (y - row * pitch) / pitch, aboveView};
}

double GridGeometry::offsetFor(const GridScrollPos& pos, const Rect& visible) const
{
    const double visibleTop = visible.origin.y;
    if (pos.remainder) {
        const double total = fixedDimension == GridOrientation::horizontal ? intrinsicSize.height : bounds.height;
        const double largest = std::max(total - visible.size.height, 0.0);
        if (cols < 1)
            return visibleTop;
        // A position kept under another column count lands on the row that
        // holds its cell now.
        const double row = std::floor(static_cast<double>(pos.cellIndex) / static_cast<double>(cols));
        const double paddingAbove =
            pos.offset ? *pos.offset : (pos.cellIndex == 0 && *pos.remainder == 0 ? 0.0 : padding);
        const double y = std::round((row + *pos.remainder) * rowPitch() + paddingAbove);
        return std::max(std::min(y, largest), 0.0);
    }
    Rect frame = rectForCell(pos.cellIndex);
    const double inset = pos.offset ? *pos.offset : -gridSize;
    frame.origin.y += inset;
    frame.size.height -= 2 * inset;
    const double frameBottom = frame.origin.y + frame.size.height;
    const double visibleBottom = visibleTop + visible.size.height;
    if (frame.origin.y < visibleTop)
        return frame.origin.y;
    if (frameBottom > visibleBottom)
        return visibleTop + (frameBottom - visibleBottom);
    return visibleTop;
}

std::vector<Rect> GridGeometry::lineRects(const Rect& dirty, double lineWidth) const
{
    std::vector<Rect> lines;
    if (gridSize < 1)
        return lines;
    const double pitch = rowPitch();
    const double top = dirty.origin.y;
    const double bottom = top + dirty.size.height;
    if (cellHeight >= 1) {
        // No line above the first row.
        double y = std::max(top - std::fmod(top, pitch), pitch);
        for (; y <= bottom; y += pitch)
            lines.push_back({{dirty.origin.x, y - lineWidth + padding}, {dirty.size.width, lineWidth}});
    }
    if (cols >= 2) {
        for (std::int64_t column = 0; column + 1 < cols; ++column) {
            Rect left = rectForCell(column);
            Rect right = rectForCell(column + 1);
            if (right.origin.x < left.origin.x)
                std::swap(left, right);
            // Cells sharing one frame (the single layout) have no gap between them.
            if (right.origin.x <= left.origin.x)
                continue;
            const double gapMiddle = (right.origin.x - left.origin.x - left.size.width - gridSize) / 2;
            lines.push_back({{right.origin.x - lineWidth - gapMiddle, top}, {lineWidth, dirty.size.height}});
        }
    }
    return lines;
}

} // namespace glyphora
