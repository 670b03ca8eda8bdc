#include "ui/Preparable.h"

#include <algorithm>

namespace glyphora {

namespace rects {

bool isEmpty(const Rect& rect) { return !(rect.size.width > 0) || !(rect.size.height > 0); }

Rect intersection(const Rect& a, const Rect& b)
{
    const double left = std::max(a.origin.x, b.origin.x);
    const double top = std::max(a.origin.y, b.origin.y);
    const double right = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (right <= left || bottom <= top)
        return {};
    return {{left, top}, {right - left, bottom - top}};
}

Rect united(const Rect& a, const Rect& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    const double left = std::min(a.origin.x, b.origin.x);
    const double top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return {{left, top}, {right - left, bottom - top}};
}

Rect offset(const Rect& rect, double dx, double dy) { return {{rect.origin.x + dx, rect.origin.y + dy}, rect.size}; }

} // namespace rects

Rect Preparable::prepareSubviews(const std::vector<Preparable*>& children, const Rect& rect)
{
    Rect result = rect;
    for (Preparable* child : children) {
        if (!child)
            continue;
        const Rect frame = child->preparableFrame();
        const Rect inside = rects::intersection(rect, frame);
        // A child outside the rectangle is asked for nothing; what it answers
        // for an empty request adds nothing either.
        const Rect local = rects::isEmpty(inside) ? Rect{} : rects::offset(inside, -frame.origin.x, -frame.origin.y);
        const Rect prepared = child->prepare(local);
        if (!rects::isEmpty(prepared))
            result = rects::united(result, rects::offset(prepared, frame.origin.x, frame.origin.y));
    }
    return result;
}

} // namespace glyphora
