#include "ui/grid/ActionIndicatorGeometry.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

double ActionIndicatorGeometry::size() const
{
    const double smaller = std::max(0.0, std::min(host.width, host.height));
    return std::clamp(std::round(smaller / 3), minSize, maxSize);
}

Rect ActionIndicatorGeometry::wrapRect() const
{
    const double s = size();
    return {{isRTL ? 0 : host.width - s, host.height - s}, {s, s}};
}

double ActionIndicatorGeometry::highlightSide() const
{
    const double s = size();
    return std::round(std::sqrt(2 * s * s));
}

Point ActionIndicatorGeometry::highlightCenter() const
{
    return {isRTL ? 0 : host.width, host.height};
}

Rect ActionIndicatorGeometry::iconRect() const
{
    const double s = size();
    const double d = std::floor(s / 4) + 2;
    // Centred d points in from the corner along both edges.
    const double centreX = isRTL ? d : host.width - d;
    return {{centreX - iconSide / 2, host.height - d - iconSide / 2}, {iconSide, iconSide}};
}

Point ActionIndicatorGeometry::triangle(int corner) const
{
    const double s = size();
    const double edge = isRTL ? 0 : host.width;
    const double inward = isRTL ? s : -s;
    switch (corner) {
    case 0:
        return {edge, host.height};
    case 1:
        return {edge + inward, host.height};
    default:
        return {edge, host.height - s};
    }
}

bool ActionIndicatorGeometry::contains(Point point) const
{
    const double s = size();
    const double dx = isRTL ? point.x : host.width - point.x;
    const double dy = host.height - point.y;
    return dx < s - 8 && dy < s - 8 && dy <= s - dx;
}

} // namespace glyphora
