#pragma once
// The arithmetic of the detail pane's scrolling body, which runs under a
// header whose height shrinks as the body scrolls. Plain functions, no Qt.

#include <functional>

namespace glyphora::DetailBodyGeometry {

// The body's new top content inset for a header that is `now` high, when
// the inset was `current` and a header at its top size is `top` high: the
// inset follows the header only between its last value and the top size.
double topInset(double current, double top, double now);

// The header height at a scroll offset (0 at the top of the document).
using HeaderHeight = std::function<double(double offset)>;

struct HeaderSolution {
    double offset = 0;        // the scroll offset
    double headerHeight = 0;  // the header's height there
};

// The scroll offset s at which the header's bottom edge meets the document
// position y, with the body's top inset `inset`: s − inset + H(s) = y.
// Iterates from s = y; an absent function counts as a header of height 0.
// Stops once a step moves by less than half a point, and after 16 steps at
// most, so that a header function that is not monotonic cannot keep it going.
HeaderSolution solveForHeader(double y, double inset, const HeaderHeight& headerHeight);

} // namespace glyphora::DetailBodyGeometry
