#include "ui/controls/SawtoothPath.h"

#include <cmath>

namespace glyphora {

namespace {
constexpr double inset = 20;
constexpr double toothWidth = 12;
constexpr double toothHeight = 4;
} // namespace

std::vector<Point> sawtoothPath(Size bounds, double lineWidth)
{
    const double offset = std::fmod(lineWidth, 2.0) == 0.0 ? 0.0 : 0.5;
    const double x0 = offset + inset;
    const double available = bounds.width - 2 * x0;
    const double y = offset + std::round(bounds.height * 0.5 - 2);
    std::vector<Point> points{Point{x0, y}};
    // Also false for a width that is not a number.
    if (!(available >= toothWidth))
        return points;
    const auto teeth = static_cast<long long>(std::trunc(available) / toothWidth);
    points.reserve(static_cast<std::size_t>(teeth) * 2 + 1);
    for (long long i = 1; i <= teeth; ++i) {
        const double end = x0 + toothWidth * static_cast<double>(i);
        points.push_back(Point{end - toothWidth / 2, y + toothHeight});
        points.push_back(Point{end, y});
    }
    return points;
}

} // namespace glyphora
