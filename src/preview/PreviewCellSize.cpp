#include "preview/PreviewCellSize.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

PreviewCellSize PreviewCellSize::forGrid(const DisplayConfig& config, bool compact, double gridWidth)
{
    const double base = compact ? 30 : 50;
    const double minimum = compact ? 50 : 80;
    const double p = config.pointSize;
    const double width = std::max({base + 1.3 * p, gridWidth / 20, minimum});
    const double height = std::max(width, base + 1.6 * p);
    return {static_cast<int>(std::trunc(width)), static_cast<int>(std::trunc(height))};
}

} // namespace glyphora
