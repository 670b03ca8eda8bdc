#pragma once
// Where a popover goes: the rectangle it points at, kept inside the part of
// a scrolled view that can be seen, and the popover's frame beside that
// rectangle on a preferred side, on the screen. Pure arithmetic in the
// coordinates of geometry.h (origin top left, y downwards) unless a
// function says otherwise.

#include "foundation/Geometry.h"
#include "ui/base/EdgeInsets.h"

namespace glyphora {

// The side of the anchor on which a popover opens.
enum class PopoverEdge { top, left, bottom, right };

namespace popoverplacement {

// Whether the two rectangles share some area; an empty one shares none.
bool intersects(const Rect& a, const Rect& b);
// The area the two share; an empty rectangle at the origin when none.
Rect intersection(const Rect& a, const Rect& b);

// The content area of a scrolled view: its bounds less its content insets.
// A flipped view (y downwards, as every Qt widget) takes the top inset off
// its origin, an unflipped one (y upwards) the bottom inset.
Rect contentArea(const Rect& bounds, const EdgeInsets& insets, bool flipped);

// The rectangle a popover points at for `rect` in a view of which `visible`
// can be seen: `rect` itself while some of it is visible; otherwise `rect`
// clamped edge by edge into `visible` and grown by 1 on every side, so a row
// scrolled out of sight gives a strip 2 high on the nearest visible edge.
Rect visibleAnchor(const Rect& rect, const Rect& visible);

// The popover's frame of `size` beside `anchor` on `edge`, centred along
// that side, 1 away from it; on the opposite side when `screen` has no room
// on the preferred one and room on the other; then moved into `screen` as
// far as it fits (its top left corner wins when it is larger).
Rect popoverFrame(const Rect& anchor, const Size& size, PopoverEdge edge, const Rect& screen);

} // namespace popoverplacement

} // namespace glyphora
