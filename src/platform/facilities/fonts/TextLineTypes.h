#pragma once
// What a TextLine is set with and made of, apart from the line itself: the
// settings it is shaped with, and the glyphs and runs it holds. TextLine
// names them as its own (TextLine::Settings, TextLine::Run, ...).

#include "foundation/SRGBColor.h"
#include "platform/facilities/fonts/SystemFonts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

// What becomes of characters the face lacks.
enum class TextLineFallback {
    // The faces of the cascade list, in order; a character none of them
    // has is drawn as a box.
    cascade,
    // A box (an outlined rectangle) in its place.
    box,
    // Empty space in its place.
    gap,
    // Nothing: no space, no ink.
    skip,
};

struct TextLineSettings {
    // OpenType feature tags with their values (1 on, 0 off; an
    // alternate's number), applied to the whole line.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> features;
    // Axis tag and position.
    std::vector<std::pair<std::uint32_t, double>> variations;
    // A BCP 47 language tag for the shaper; empty for none.
    std::string language;
    // The colour palette of colour glyphs: an index into the font's
    // palettes, and colours that replace the palette's first entries.
    std::optional<unsigned> paletteIndex;
    std::vector<SRGBColor> paletteColors;
    TextLineFallback fallback = TextLineFallback::cascade;
    std::vector<SystemFonts::FaceLocation> cascade;
};

struct TextLineGlyph {
    unsigned id = 0;
    double x = 0; // origin from the line's origin
    double y = 0;
    double advance = 0;
};
struct TextLineRun {
    enum class Kind { glyphs, box, gap };
    Kind kind = Kind::glyphs;
    // Set in a face other than the line's own, or replaced by a box or a gap.
    bool isFallback = false;
    std::size_t firstGlyph = 0; // into the line's glyphs
    std::size_t glyphCount = 0;
    double x = 0;     // start of the run from the line's origin
    double width = 0; // its advance
};

} // namespace glyphora
