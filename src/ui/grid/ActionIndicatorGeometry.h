#pragma once
// Where a preview cell's action indicator sits: a square turned by 45
// degrees whose centre is the host's bottom trailing corner, so that the
// host shows a right triangle of it in that corner, with an icon on the
// triangle (the top trailing corner holds the family and compare buttons).
// Host coordinates are top-down (y grows downwards); "trailing" is the right
// edge, the left one right-to-left.

#include "foundation/Geometry.h"

namespace glyphora {

struct ActionIndicatorGeometry {
    static constexpr double minSize = 45;
    static constexpr double maxSize = 60;
    static constexpr double iconSide = 20;

    Size host;
    bool isRTL = false;

    // The side of the corner square: a third of the host's smaller side,
    // rounded, kept between minSize and maxSize.
    double size() const;
    // The corner square that clips the turned square.
    Rect wrapRect() const;
    // The side of the turned square: the corner square's diagonal, rounded.
    double highlightSide() const;
    // The turned square's centre: the host's corner.
    Point highlightCenter() const;
    // The icon's 20 × 20 frame on the triangle.
    Rect iconRect() const;
    // The triangle's three corners, in order: the host corner, then along
    // the bottom edge, then up the trailing edge.
    Point triangle(int corner) const;
    // Whether a point of the host lies on the triangle (kept 8 points away
    // from its far ends).
    bool contains(Point point) const;
};

} // namespace glyphora
