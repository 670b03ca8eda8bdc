#pragma once
// Where a cell's activation icon sits and where it answers the pointer. The
// icon is 14 × 14 points, placed by its leading top corner. Its hover and
// click area is the leading top corner of the host, 25 points wide and 33
// tall, with its far corner cut off along the line d + y = 51 (d the
// distance from the leading edge).

#include "foundation/Geometry.h"

namespace glyphora {

struct ActivationIndicatorArea {
    static constexpr double iconSize = 14;

    // A point in the host's coordinates; hostWidth is 0 for an icon not yet
    // placed in a host.
    static bool contains(Point point, double hostWidth, bool isRTL)
    {
        const double d = isRTL ? hostWidth - point.x : point.x;
        return point.y < 33 && d < 25 && d + point.y <= 51;
    }
};

} // namespace glyphora
