#pragma once
// What the walk of a colour glyph's paint graph is given and how it ends
// when it cannot finish: the bounds it keeps to, the colours a graph names
// and the failures that stop it. The painter (ColorGlyphPainter) and the
// graph reader (ColorPaintGraph) both speak of them. Internal to
// platform/facilities/fonts (it speaks FreeType).

#include "foundation/SRGBColor.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyphora {

// Why a walk was stopped.
enum class ColorGlyphFailure {
    cycle,         // a paint reached again from inside itself
    tooDeep,       // more nested paints than the depth bound
    tooManyPaints, // more paints visited than the count bound
    tooLarge,      // more pixel memory, pixel visits or variation terms than the bounds
    unreadable,    // a paint or an outline lies outside the table or is malformed
};

// The bounds of one walk.
struct ColorGlyphLimits {
    std::size_t depth = 64;
    std::size_t paints = 4096;
    std::int64_t layerBytes = std::int64_t{256} << 20;
    // Pixels visited by fills, clips and composites, all paints together.
    std::int64_t pixelVisits = std::int64_t{1} << 26;
    // Region weights and deltas read for variable paints, all together.
    std::int64_t variationTerms = std::int64_t{1} << 22;
};

// The colours a graph names: the entries of the chosen palette (with the
// user's overrides already in them) and the text colour, for the entry
// 0xFFFF.
struct ColorGlyphColors {
    std::span<const FT_Color> palette;
    SRGBColor foreground;
};

} // namespace glyphora
