#include "ui/frames/ScrollClamp.h"

#include <algorithm>

namespace glyphora {

namespace {

double clampAxis(double value, double leading, double document, double trailing, double view)
{
    value = std::min(value, document + trailing - view);
    return std::max(value, -leading);
}

} // namespace

ScrollOrigin clampedScrollOrigin(ScrollOrigin target, double documentWidth, double documentHeight, double viewWidth,
                                 double viewHeight, const ScrollInsets& insets)
{
    return {clampAxis(target.x, insets.left, documentWidth, insets.right, viewWidth),
            clampAxis(target.y, insets.top, documentHeight, insets.bottom, viewHeight)};
}

} // namespace glyphora
