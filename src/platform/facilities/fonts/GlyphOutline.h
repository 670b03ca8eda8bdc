#pragma once
// The outline of one glyph as a path: its contours in order, each a move,
// then lines and curves, then a close, in font units with y upwards, unhinted
// and unscaled (a variable face gives its default instance). Quadratic curves
// stay quadratic (TrueType), cubic ones cubic (CFF).

#include "platform/facilities/fonts/FontFace.h"

#include <array>
#include <optional>
#include <vector>

namespace glyphora {

struct GlyphPath {
    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    enum class Kind { move, line, quadratic, cubic, close };
    struct Element {
        Kind kind = Kind::move;
        // move, line: the end point first; quadratic: control, end; cubic:
        // control, control, end; close: none.
        std::array<Point, 3> points{};
        friend bool operator==(const Element&, const Element&) = default;
    };

    std::vector<Element> elements;
    // The control box (every point, control points included).
    FontFace::BoundingBox bounds;
};

// None for a glyph id not below glyphCount(), a glyph without outline (a
// space, a bitmap-only glyph) or glyph data that cannot be loaded.
std::optional<GlyphPath> glyphOutline(const FontFace& face, unsigned glyph);

} // namespace glyphora
