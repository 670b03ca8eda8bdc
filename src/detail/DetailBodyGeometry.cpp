#include "detail/DetailBodyGeometry.h"

#include <algorithm>
#include <cmath>

namespace glyphora::DetailBodyGeometry {

double topInset(double current, double top, double now)
{
    return std::max(std::min(current, top), std::min(std::max(current, top), now));
}

HeaderSolution solveForHeader(double y, double inset, const HeaderHeight& headerHeight)
{
    constexpr int maxSteps = 16;
    HeaderSolution solution{y, 0};
    for (int step = 0; step < maxSteps; ++step) {
        solution.headerHeight = headerHeight ? headerHeight(solution.offset) : 0;
        const double d = y - (solution.offset - inset + solution.headerHeight);
        solution.offset += d;
        if (std::abs(d) < 0.5)
            break;
    }
    return solution;
}

} // namespace glyphora::DetailBodyGeometry
