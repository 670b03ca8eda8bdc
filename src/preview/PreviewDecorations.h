#pragma once
// The arithmetic of what is drawn beside a preview's main line, as pure
// functions: the size and start of the line in a compared font, and the
// guide lines at the font's metrics.

#include "preview/DisplayConfig.h"
#include "preview/PreviewGeometry.h"

#include <vector>

namespace glyphora {

namespace PreviewDecorations {

// The main line as fitted: its size, width W and left end x; `base` is the
// baseline's distance from the top of the area.
struct MainLine {
    double size = 0;
    double width = 0;
    double x = 0;
    double base = 0;
    NormSize norm;
};

struct CompareLine {
    double size = 0;
    double x = 0;
};

// The compared line for a fit mode: `norm` is the compared sample's
// measurement and `extra` its tracking share's extra width, per point.
// A compared sample without ink above the baseline sets no height limit.
CompareLine compareLine(DisplayConfig::CompareFit fit, DisplayConfig::Alignment alignment, const MainLine& main,
                        const NormSize& norm, double extra);

// The font's metrics as fractions of the point size; descender positive below the baseline.
struct Metrics {
    double ascender = 0;
    double capHeight = 0;
    double xHeight = 0;
    double descender = 0;
};

struct Guide {
    enum class Kind { descender, ascender, capHeight, xHeight, baseline };
    // The theme role that colours it.
    enum class Role { labelAction, label, primary, secondary };
    Kind kind;
    Role role;
    // Height above the bottom edge of the area, snapped to half points.
    double y = 0;
};

// The guides to draw, in drawing order, for a line of `size` points whose
// baseline lies `base` below the top of an area `height` high. A guide that
// would lie within 2 points of its neighbour is left out (descender against
// baseline, ascender against cap height, cap height against x-height).
std::vector<Guide> guides(const Metrics& metrics, double size, double base, double height);

} // namespace PreviewDecorations

} // namespace glyphora
