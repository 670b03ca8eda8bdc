#include "ui/tables/TableHighlightGeometry.h"

namespace glyphora::TableHighlightGeometry {

namespace {

Rect grown(const Rect& r, double dx, double dy)
{
    return {{r.origin.x - dx, r.origin.y - dy}, {r.size.width + 2 * dx, r.size.height + 2 * dy}};
}

bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

bool intersects(const Rect& a, const Rect& b)
{
    if (isEmpty(a) || isEmpty(b))
        return false;
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

Rect united(const Rect& a, const Rect& b)
{
    const double left = std::min(a.origin.x, b.origin.x);
    const double top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return {{left, top}, {right - left, bottom - top}};
}

} // namespace

std::vector<Rect> highlightRects(const std::vector<Rect>& rowRects, double rowInset)
{
    std::vector<Rect> rects;
    rects.reserve(rowRects.size());
    for (const Rect& row : rowRects)
        rects.push_back(grown(row, -rowInset, 0));
    return rects;
}

std::vector<Rect> mergedOutlines(const std::vector<Rect>& rects, const Rect& dirty)
{
    // Rows just outside the area still merge, so that a run crossing its
    // edge keeps the shape it has when drawn whole.
    const Rect area = grown(dirty, 100, 100);
    std::vector<Rect> merged;
    for (const Rect& rect : rects) {
        if (!intersects(rect, area))
            continue;
        // Adjacent rows touch without overlapping: grown by 1 above and
        // below, they overlap the previous one.
        if (!merged.empty() && intersects(grown(rect, 0, 1), merged.back()))
            merged.back() = united(merged.back(), rect);
        else
            merged.push_back(rect);
    }
    return merged;
}

Rect strokeRect(const Rect& outline, double borderWidth)
{
    return grown(outline, -borderWidth / 2, -borderWidth / 2);
}

RowPart rowPart(const Rect& row, double borderWidth, double borderRadius, bool joinsBelow, bool joinsAbove)
{
    Rect r = strokeRect(row, borderWidth);
    const bool clip = joinsBelow || joinsAbove;
    if (joinsBelow && joinsAbove)
        return {grown(r, 0, borderWidth), 0, true};
    if (joinsBelow) {
        // The lower corners fall below the row, outside the clip.
        r = grown(r, 0, borderRadius);
        r.origin.y += borderRadius;
    } else if (joinsAbove) {
        r = grown(r, 0, borderRadius);
        r.origin.y -= borderRadius;
    }
    return {r, borderRadius, clip};
}

} // namespace glyphora::TableHighlightGeometry
