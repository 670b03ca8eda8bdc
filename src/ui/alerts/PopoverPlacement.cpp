#include "ui/alerts/PopoverPlacement.h"

#include <algorithm>

namespace glyphora::popoverplacement {

namespace {

double minX(const Rect& r) { return r.origin.x; }
double maxX(const Rect& r) { return r.origin.x + r.size.width; }
double minY(const Rect& r) { return r.origin.y; }
double maxY(const Rect& r) { return r.origin.y + r.size.height; }
bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

Rect fromEdges(double left, double top, double right, double bottom)
{
    return Rect{{left, top}, {right - left, bottom - top}};
}

double clampInto(double value, double low, double high) { return std::min(std::max(value, low), high); }

// Where a frame of `size` goes on `edge` of the anchor, before the screen has its say.
Point besideAnchor(const Rect& anchor, const Size& size, PopoverEdge edge)
{
    constexpr double gap = 1;
    switch (edge) {
    case PopoverEdge::top:
        return {anchor.midX() - size.width / 2, minY(anchor) - gap - size.height};
    case PopoverEdge::bottom:
        return {anchor.midX() - size.width / 2, maxY(anchor) + gap};
    case PopoverEdge::left:
        return {minX(anchor) - gap - size.width, anchor.origin.y + anchor.size.height / 2 - size.height / 2};
    case PopoverEdge::right:
        break;
    }
    return {maxX(anchor) + gap, anchor.origin.y + anchor.size.height / 2 - size.height / 2};
}

PopoverEdge opposite(PopoverEdge edge)
{
    switch (edge) {
    case PopoverEdge::top:
        return PopoverEdge::bottom;
    case PopoverEdge::bottom:
        return PopoverEdge::top;
    case PopoverEdge::left:
        return PopoverEdge::right;
    case PopoverEdge::right:
        break;
    }
    return PopoverEdge::left;
}

// Whether the frame stays within the screen across the side it opens from.
bool fitsAcross(const Rect& frame, PopoverEdge edge, const Rect& screen)
{
    if (edge == PopoverEdge::top || edge == PopoverEdge::bottom)
        return minY(frame) >= minY(screen) && maxY(frame) <= maxY(screen);
    return minX(frame) >= minX(screen) && maxX(frame) <= maxX(screen);
}

} // namespace

bool intersects(const Rect& a, const Rect& b)
{
    if (isEmpty(a) || isEmpty(b))
        return false;
    return minX(a) < maxX(b) && minX(b) < maxX(a) && minY(a) < maxY(b) && minY(b) < maxY(a);
}

Rect intersection(const Rect& a, const Rect& b)
{
    if (!intersects(a, b))
        return Rect{};
    return fromEdges(std::max(minX(a), minX(b)), std::max(minY(a), minY(b)), std::min(maxX(a), maxX(b)),
                     std::min(maxY(a), maxY(b)));
}

Rect contentArea(const Rect& bounds, const EdgeInsets& insets, bool flipped)
{
    return Rect{{bounds.origin.x + insets.left, bounds.origin.y + (flipped ? insets.top : insets.bottom)},
                {bounds.size.width - insets.left - insets.right, bounds.size.height - insets.top - insets.bottom}};
}

Rect visibleAnchor(const Rect& rect, const Rect& visible)
{
    if (intersects(rect, visible))
        return rect;
    const Rect clamped = fromEdges(clampInto(minX(rect), minX(visible), maxX(visible)),
                                   clampInto(minY(rect), minY(visible), maxY(visible)),
                                   clampInto(maxX(rect), minX(visible), maxX(visible)),
                                   clampInto(maxY(rect), minY(visible), maxY(visible)));
    return fromEdges(minX(clamped) - 1, minY(clamped) - 1, maxX(clamped) + 1, maxY(clamped) + 1);
}

Rect popoverFrame(const Rect& anchor, const Size& size, PopoverEdge edge, const Rect& screen)
{
    Rect frame{besideAnchor(anchor, size, edge), size};
    if (!fitsAcross(frame, edge, screen)) {
        const Rect other{besideAnchor(anchor, size, opposite(edge)), size};
        if (fitsAcross(other, opposite(edge), screen))
            frame = other;
    }
    // Into the screen: the far edges first, so the top left wins when it is too small.
    frame.origin.x = std::max(std::min(frame.origin.x, maxX(screen) - size.width), minX(screen));
    frame.origin.y = std::max(std::min(frame.origin.y, maxY(screen) - size.height), minY(screen));
    return frame;
}

} // namespace glyphora::popoverplacement
