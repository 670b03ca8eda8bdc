#include "ui/tables/RowSelectionBand.h"

#include <algorithm>
#include <cmath>

namespace glyphora::RowSelectionBand {

std::vector<Fill> fills(const Rect& bounds, const Style& style, Neighbours neighbours,
                        const std::optional<Rect>& groupTitle)
{
    Rect r = bounds;
    if (groupTitle) {
        r.origin.y = groupTitle->origin.y - 8;
        r.size.height = groupTitle->size.height + 17;
    }
    r.origin.x += style.inset;
    r.size.width = std::max(0.0, r.size.width - 2 * style.inset);

    if (neighbours.previousSelected && neighbours.nextSelected)
        return {{r, 0}};

    std::vector<Fill> shapes;
    Rect band = r;
    if (style.drawSeparator) {
        band.origin.y += 1;
        band.size.height = std::max(0.0, band.size.height - 1);
    }
    shapes.push_back({band, style.cornerRadius});
    // Square corners towards a selected neighbour: a plain band over the
    // rounded ones on that side.
    const double square = std::max(style.cornerRadius, std::floor(r.size.height / 2));
    if (neighbours.previousSelected)
        shapes.push_back({{r.origin, {r.size.width, square}}, 0});
    if (neighbours.nextSelected)
        shapes.push_back({{{r.origin.x, r.origin.y + square}, {r.size.width, square}}, 0});
    return shapes;
}

Rect separator(double rowWidth) { return {{42, 0}, {std::max(0.0, rowWidth - 42), 1}}; }

} // namespace glyphora::RowSelectionBand
