#pragma once
// Where a bordered view draws its hairline edges. The view's origin is its
// top-left corner; each edge is a filled rectangle of the border size, kept
// `inset` away from the view's sides. Where two edges meet, both rectangles
// cover the corner.

#include "foundation/Geometry.h"
#include "ui/base/EdgeInsets.h"

#include <vector>

namespace glyphora {

// Which edges a bordered view draws; any combination.
struct BorderEdges {
    enum Edge : int { left = 1, right = 2, bottom = 4, top = 8 };
    int raw = 0;

    bool contains(Edge edge) const { return (raw & edge) != 0; }
    bool empty() const { return raw == 0; }
    friend BorderEdges operator|(BorderEdges a, BorderEdges b) { return {a.raw | b.raw}; }
    friend bool operator==(const BorderEdges&, const BorderEdges&) = default;
};

// The rectangles to fill, in the order left, right, top, bottom (those that
// `edges` contains).
std::vector<Rect> borderEdgeRects(Size size, const EdgeInsets& inset, double borderSize, BorderEdges edges);

} // namespace glyphora
