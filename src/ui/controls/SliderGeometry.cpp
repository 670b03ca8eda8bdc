#include "ui/controls/SliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glyphora {

double SliderGeometry::fraction(double value) const
{
    if (maxValue == minValue)
        return 0;
    return (value - minValue) / (maxValue - minValue);
}

double SliderGeometry::valueAt(double fraction) const
{
    return minValue + fraction * (maxValue - minValue);
}

double SliderGeometry::clamp(double value) const
{
    return std::max(minValue, std::min(maxValue, value));
}

double SliderGeometry::position(double value) const
{
    const double x = std::max(0.0, std::min(width, (width - 2 * endInset) * fraction(value) + endInset));
    return rightToLeft ? width - x : x;
}

double SliderGeometry::pointerFraction(double x, std::optional<double> startDragOffset) const
{
    const double travel = width - 2 * endInset;
    // A slider too narrow for its knob has no travel: every pointer stands
    // for the start, rather than for a value that is not a number.
    double p = travel > 0 ? (x - startDragOffset.value_or(0) - endInset) / travel : 0;
    if (rightToLeft)
        p = 1 - p;
    return p;
}

double SliderGeometry::valueForPointer(double x, std::optional<double> startDragOffset, bool snapToMarker,
                                       const std::vector<double>& markers, double currentValue,
                                       double snapping) const
{
    const double p = pointerFraction(x, startDragOffset);
    if (snapToMarker && !markers.empty()) {
        double nearest = fraction(markers.front());
        for (double marker : markers) {
            const double f = fraction(marker);
            if (std::abs(f - p) < std::abs(nearest - p))
                nearest = f;
        }
        return clamp(valueAt(nearest));
    }
    const double current = fraction(currentValue);
    for (double marker : markers) {
        const double f = fraction(marker);
        if (std::abs(f - p) < snapping && std::abs(f - current) < holdTolerance)
            return clamp(valueAt(f));
    }
    return clamp(valueAt(p));
}

double SliderGeometry::markerTickX(double marker) const
{
    double outwards = 0;
    if (marker == minValue)
        outwards = rightToLeft ? endTickOffset : -endTickOffset;
    else if (marker == maxValue)
        outwards = rightToLeft ? -endTickOffset : endTickOffset;
    // A 3-px tick centred on a half pixel covers whole pixels.
    return std::floor(position(marker)) + 0.5 + outwards;
}

double SliderGeometry::zeroPosition(bool zeroFill) const
{
    return position(zeroFill && minValue < 0 ? 0 : std::numeric_limits<double>::lowest());
}

std::pair<double, double> SliderGeometry::fillSpan(double value, bool zeroFill) const
{
    const double a = zeroPosition(zeroFill);
    const double b = position(value);
    return {std::min(a, b), std::max(a, b)};
}

double SliderGeometry::nudgeDuration(double value) const
{
    return 0.7 + 0.5 * fraction(value);
}

} // namespace glyphora
