#pragma once
// Distances from the four sides of a rectangle, in device-independent pixels,
// in the order the controls' fields list them: top, left, bottom, right.

namespace glyphora {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

} // namespace glyphora
