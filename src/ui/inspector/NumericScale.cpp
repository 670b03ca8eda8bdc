#include "ui/inspector/NumericScale.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

bool NumericScale::mapsLogarithmically() const
{
    return isLogarithmic && minValue > 0 && maxValue > 0 && maxValue != minValue;
}

double NumericScale::fraction(double value) const
{
    double f = 0;
    if (mapsLogarithmically())
        f = value > 0 ? std::log(value / minValue) / std::log(maxValue / minValue) : 0;
    else if (maxValue != minValue)
        f = (value - minValue) / (maxValue - minValue);
    return std::isfinite(f) ? f : 0;
}

double NumericScale::value(double fraction) const
{
    if (mapsLogarithmically())
        return minValue * std::pow(maxValue / minValue, fraction);
    return minValue + fraction * (maxValue - minValue);
}

double NumericScale::clamp(double value) const
{
    return std::max(minValue, std::min(maxValue, value));
}

double NumericScale::dragValue(double startFraction, double dx, double gestureScale, int decimals) const
{
    return rounded(value(startFraction + dx / gestureScale), decimals);
}

double NumericScale::rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double result = std::round(value * scale) / scale;
    // -0.04 rounds to -0, which would show as "-0".
    return result == 0 ? 0.0 : result;
}

double NumericScale::arrowStep(int decimals, bool shift, bool alt)
{
    const double step = std::pow(10.0, -decimals);
    if (alt)
        return step * 0.1;
    if (shift)
        return step * 10;
    return step;
}

} // namespace glyphora
