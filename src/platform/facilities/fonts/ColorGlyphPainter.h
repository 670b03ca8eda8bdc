#pragma once
// Draws the colour glyphs that a 'COLR' table describes as a graph of
// paints (its version 1): fills of solid colour and of linear, radial and
// sweep gradients, clipped by glyph outlines, stacked in layers, moved by
// transforms and combined by composite modes. FreeType draws none of it (and
// the FreeType of Debian 12 does not even read it), so the painter reads the
// table's bytes itself, walks the graph into premultiplied pixels of its own
// and composites them onto a RasterCanvas, as the bitmap of any other colour
// glyph is. Variable paints are drawn at the axis values the face is set to
// when the painter is made.
//
// A font is outside input: every offset and count is checked against the
// table, the walk is bounded in depth, in the number of paints visited (a
// graph that shares its parts can stand for far more paints than its table
// holds) and in the pixel memory its layers use, and a paint met again inside
// itself is a cycle. Each of these ends the walk with a failure and draws
// nothing. Internal to platform/facilities/fonts (it speaks FreeType).

#include "platform/facilities/fonts/ColorGlyphWalk.h"
#include "platform/facilities/fonts/RasterCanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H
#include FT_TRUETYPE_TAGS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyphora {

class ColorGlyphPainter {
public:
    using Failure = ColorGlyphFailure;
    using Limits = ColorGlyphLimits;
    using Colors = ColorGlyphColors;

    // The bytes of the face's 'COLR' table when it is of version 1 (and at
    // most 64 MiB); empty otherwise.
    static std::vector<std::uint8_t> readTable(FT_Face face);

    // `table` is the face's table as readTable gave it; it must outlive the
    // painter. The painter takes the face's axis values as they are now.
    ColorGlyphPainter(FT_Library library, FT_Face face, std::span<const std::uint8_t> table, Colors colors);
    ColorGlyphPainter(FT_Library library, FT_Face face, std::span<const std::uint8_t> table, Colors colors,
                      Limits limits);

    // Whether the table describes the glyph with a graph of paints.
    bool hasPaint(unsigned glyph) const;

    // Draws the glyph at `pixelsPerEm` with its origin at (x, y), in the
    // canvas's pixels with y downwards. Nothing when it was drawn (or has
    // nothing to draw); the failure when the walk was stopped, and then
    // nothing was drawn.
    std::optional<Failure> draw(unsigned glyph, double x, double y, double pixelsPerEm, RasterCanvas& canvas,
                                RasterCanvas::BlendMode mode = RasterCanvas::BlendMode::sourceOver) const;

private:
    FT_Library library_;
    FT_Face face_;
    std::span<const std::uint8_t> table_;
    Colors colors_;
    Limits limits_;
    std::vector<double> coordinates_; // normalised axis values
};

} // namespace glyphora
