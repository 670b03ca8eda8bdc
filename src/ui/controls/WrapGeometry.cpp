#include "ui/controls/WrapGeometry.h"

#include <algorithm>

namespace glyphora {

WrapGeometry wrapItems(const std::vector<WrapItemSize>& items, double width, double margin, bool rightToLeft)
{
    WrapGeometry geometry;
    geometry.frames.reserve(items.size());
    double x = 0;
    double y = 0;
    double lastHeight = 0;
    for (const auto& item : items) {
        const double w = std::max(item.width, 0.0);
        const double h = std::max(item.height, 0.0);
        // Tested for the first item too: one wider than the line leaves the
        // first line empty. The new line starts below by this item's height.
        if (width < x + w) {
            y += h + margin;
            x = 0;
        }
        const double frameWidth = std::min(w, width);
        const double frameX = rightToLeft ? width - x - frameWidth : x;
        geometry.frames.push_back({frameX, y, frameWidth, h});
        x += w + margin;
        lastHeight = h;
    }
    geometry.height = y + lastHeight + margin;
    return geometry;
}

} // namespace glyphora
