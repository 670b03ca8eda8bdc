#include "ui/grid/CellReveal.h"

namespace glyphora::CellReveal {

std::vector<Timing> timings(std::size_t count, double dx, double dy, bool reducedMotion)
{
    std::vector<Timing> result;
    if (count == 0)
        return result;
    const double step = reducedMotion ? 0.0 : staggerSpan / static_cast<double>(count);
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        result.push_back({reducedMotion ? 0.0 : revealDuration, static_cast<double>(i) * step,
                          reducedMotion ? 0.0 : dx, reducedMotion ? 0.0 : dy});
    return result;
}

} // namespace glyphora::CellReveal
