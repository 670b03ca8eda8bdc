#pragma once
// The positions a window passes through when it shakes to refuse an input:
// from its origin, `count` times left and right by width × vigour, and back
// to where it started. y never changes.

#include "foundation/Geometry.h"

#include <vector>

namespace glyphora {

// A count below 1 gives the origin alone (no movement).
std::vector<Point> shakePath(Point origin, double width, int count, double vigour);

} // namespace glyphora
