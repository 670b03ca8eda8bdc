#pragma once
// The paint graph of a 'COLR' version 1 glyph as ColorGlyphPainter reads it
// (ColorPaintGraph.cpp): the table's bytes checked at every read, the
// variation deltas of variable paints at the face's axis values, and the
// walk of a glyph's paints into nodes whose transforms are folded in. The
// painter renders the nodes. A failure of the walk is thrown as a Stop.
// Internal to platform/facilities/fonts (it speaks FreeType).

#include "platform/facilities/fonts/ColorGlyphWalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <span>
#include <vector>

namespace glyphora::colr {

using Failure = ColorGlyphFailure;

struct Stop : std::exception {
    explicit Stop(Failure failure) : failure(failure) { }
    Failure failure;
};

// A premultiplied colour.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

Premul mix(const Premul& from, const Premul& to, double fraction)
{
    const auto f = float(fraction);
    return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
            from.a + (to.a - from.a) * f};
}

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Affine operator*(const Affine& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    std::array<double, 2> map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    std::optional<Affine> inverted() const
    {
        const double det = a * d - b * c;
        if (!std::isfinite(det) || std::abs(det) < 1e-12)
            return std::nullopt;
        const Affine inverse{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
        if (!std::isfinite(inverse.a + inverse.b + inverse.c + inverse.d + inverse.e + inverse.f))
            return std::nullopt;
        return inverse;
    }
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // About the centre (x, y).
    static Affine around(const Affine& m, double x, double y) { return translate(x, y) * m * translate(-x, -y); }
};

struct ColorLine {
    struct Entry {
        double offset;
        Premul color;
    };
    std::vector<Entry> stops; // ascending offsets
    FT_PaintExtend extend = FT_COLR_PAINT_EXTEND_PAD;

    Premul at(double t) const
    {
        if (stops.empty() || !std::isfinite(t))
            return {};
        const double low = stops.front().offset, high = stops.back().offset;
        if (high <= low)
            return t < low ? stops.front().color : stops.back().color;
        double u = (t - low) / (high - low);
        switch (extend) {
        case FT_COLR_PAINT_EXTEND_REPEAT:
            u -= std::floor(u);
            break;
        case FT_COLR_PAINT_EXTEND_REFLECT:
            u = std::fmod(std::abs(u), 2.0);
            if (u > 1)
                u = 2 - u;
            break;
        default:
            u = std::clamp(u, 0.0, 1.0);
        }
        t = low + u * (high - low);
        const auto next = std::upper_bound(stops.begin(), stops.end(), t,
                                           [](double value, const Entry& entry) { return value < entry.offset; });
        if (next == stops.begin())
            return next->color;
        if (next == stops.end())
            return stops.back().color;
        const Entry& before = *(next - 1);
        const double span = next->offset - before.offset;
        return span > 0 ? mix(before.color, next->color, (t - before.offset) / span) : next->color;
    }
};

// A walked graph: transforms are folded into the nodes, so that a clip
// holds its outline in device pixels and a fill its map from device pixels
// back to font units.
struct Node {
    enum class Kind { layers, solid, linear, radial, sweep, clip, composite };
    Kind kind = Kind::layers;
    std::vector<std::size_t> children;
    // Fills.
    Premul color;
    ColorLine line;
    std::array<double, 6> geometry{};
    Affine fromDevice;
    // A clip: the outline in device pixels, as FreeType stores outlines.
    std::vector<std::array<double, 2>> points;
    std::vector<char> tags;
    std::vector<short> contours;
    int outlineFlags = 0;
    std::array<double, 4> box{}; // x0, y0, x1, y1
    FT_Composite_Mode mode = FT_COLR_COMPOSITE_SRC_OVER;
};

// Device coordinates stay within what FreeType's rasteriser takes in 26.6.
double tame(double value) { return std::isfinite(value) ? std::clamp(value, -1e6, 1e6) : 0.0; }

// A glyph's paints walked into nodes: the root's node, and the union of the
// clips' boxes and the glyph's clip box in device pixels.
struct PaintGraph {
    std::vector<Node> nodes;
    std::size_t root = 0;
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    // In font units: x0, y0, x1, y1.
    std::optional<std::array<double, 4>> clipBox;
};

// Whether the table has a root paint for the glyph (false for a table it cannot read).
bool hasRootPaint(std::span<const std::uint8_t> table, unsigned glyph);

// The glyph's graph, mapped to device pixels by `toDevice`, at the normalised
// axis values `coordinates`; none when the table has no paint for it.
// Throws Stop when the walk meets a bound, a cycle or unreadable bytes.
std::optional<PaintGraph> readPaintGraph(FT_Face face, std::span<const std::uint8_t> table, unsigned glyph,
                                         const Affine& toDevice, const ColorGlyphColors& colors,
                                         const ColorGlyphLimits& limits,
                                         const std::vector<double>& coordinates);

} // namespace glyphora::colr
