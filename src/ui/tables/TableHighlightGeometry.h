#pragma once
// The arithmetic of the rounded outline that marks the rows a context menu,
// a drag or a popover acts on: which rectangles are outlined, how adjacent
// rows merge into one outline, and which part of the outline each row draws
// when rows are drawn one at a time. Coordinates are the table's, y growing
// downwards (the row below has the larger y).

#include "foundation/Geometry.h"

#include <vector>

namespace glyphora::TableHighlightGeometry {

// The outline rectangle of each row, in the given (ascending row) order:
// the row's rectangle pulled in by `rowInset` on the left and the right.
std::vector<Rect> highlightRects(const std::vector<Rect>& rowRects, double rowInset);

// The rectangles to outline when `rects` are drawn for the area `dirty`:
// rectangles more than 100 away from the area are skipped; a rectangle that
// touches (within 1 above or below) the previous merged one joins it.
std::vector<Rect> mergedOutlines(const std::vector<Rect>& rects, const Rect& dirty);

// The rectangle the stroke of an outline follows: pulled in by half the
// stroke width on every side, so the line stays inside the outline.
Rect strokeRect(const Rect& outline, double borderWidth);

// One row's share of an outline drawn row by row.
struct RowPart {
    // The rectangle to stroke.
    Rect rect;
    // Its corner radius; 0 for a plain rectangle.
    double cornerRadius = 0;
    // Whether the stroke is clipped to the row's rectangle (only the parts
    // within the row show).
    bool clipToRow = false;
    friend bool operator==(const RowPart&, const RowPart&) = default;
};

// The part of a run of outlined rows that `row` draws: a full rounded outline
// alone, rounded at the top when only the row below joins, rounded at the
// bottom when only the row above joins, its two sides when both join.
RowPart rowPart(const Rect& row, double borderWidth, double borderRadius, bool joinsBelow, bool joinsAbove);

} // namespace glyphora::TableHighlightGeometry
