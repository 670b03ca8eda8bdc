#pragma once
// The selection band of a table row: a rounded band in the theme's colour
// that merges with selected neighbours (square corners towards them, filled
// edge to edge between two), and the row's optional separator line.
// Coordinates are the row's, y growing downwards.

#include "foundation/Geometry.h"

#include <optional>
#include <vector>

namespace glyphora::RowSelectionBand {

struct Style {
    double cornerRadius = 6;
    // Pulled in on the left and the right; the overview table uses 7.
    double inset = 0;
    bool drawSeparator = false;
};

// One filled shape of the band.
struct Fill {
    Rect rect;
    double cornerRadius = 0;
    friend bool operator==(const Fill&, const Fill&) = default;
};

struct Neighbours {
    bool previousSelected = false;
    bool nextSelected = false;
};

// The shapes that draw the band of a row of `bounds`. `groupTitle` is the
// frame of the title of a group row's header, when the row has one: the band
// then hugs the title line (8 above, 9 below it) instead of the whole row.
std::vector<Fill> fills(const Rect& bounds, const Style& style, Neighbours neighbours,
                        const std::optional<Rect>& groupTitle = std::nullopt);

// The separator line of a row of the given width: from 42 to the right edge,
// 1 high at the top, whatever the layout direction.
Rect separator(double rowWidth);

} // namespace glyphora::RowSelectionBand
