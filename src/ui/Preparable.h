#pragma once
// Content built only where it can be seen. A scroll area asks the view it
// scrolls to prepare a rectangle (the visible part plus a margin); a view
// that can prepare itself hands the request down to those of its children
// that can too, each in its own coordinates, and reports the union of what
// they prepared. Main thread.

#include "foundation/Geometry.h"

#include <vector>

namespace glyphora {

class Preparable {
public:
    virtual ~Preparable() = default;
    // The frame in the parent's coordinates.
    virtual Rect preparableFrame() const = 0;
    // Prepares the content inside the rectangle (own coordinates) and
    // answers the rectangle that is prepared now, which may be larger.
    virtual Rect prepare(const Rect& rect) = 0;

    // Hands each child the part of `rect` (parent coordinates) that lies in
    // its frame, moved into its coordinates, and answers `rect` grown by
    // what they prepared, moved back. Null children are skipped; with none,
    // the answer is `rect`.
    static Rect prepareSubviews(const std::vector<Preparable*>& children, const Rect& rect);
};

namespace rects {
// A rectangle with no width or height.
bool isEmpty(const Rect& rect);
// The overlap; an empty rectangle at the origin when there is none.
Rect intersection(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty one counts for nothing.
Rect united(const Rect& a, const Rect& b);
Rect offset(const Rect& rect, double dx, double dy);
} // namespace rects

} // namespace glyphora
