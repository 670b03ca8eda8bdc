#pragma once
// Reads the colour palettes of a colour font from its 'CPAL' table: the
// palettes as sRGB colours, and from version 1 on their type flags and the
// labels of the palettes and of the palette entries (from the 'name' table).
// Stateless and reentrant.

#include "parsing/FontPalette.h"
#include "parsing/Parser.h"

#include <cstdint>
#include <optional>

namespace glyphora {

class FontFace;

class FontPaletteExtractor {
public:
    // Palettes claim numPalettes × numPaletteEntries colours, and their
    // colour records may overlap, so a table of a few hundred kilobytes can
    // claim over four billion colours. Real fonts hold a few thousand at most.
    static constexpr std::int64_t maximumColorCount = std::int64_t(1) << 20;

    // None when the face has no palette table. Throws Error<Parser::ParserError>
    // with outOfBounds when the table is shorter than its header, its lists or
    // the colour records of any palette, when it claims more colours than
    // maximumColorCount, or when the face lists a table it cannot read: one
    // bad palette fails the whole table. A label whose name entry is missing
    // or unreadable is left out and the reading goes on.
    static std::optional<FontPalette> extract(const FontFace& font);

    // The same from the bytes of a 'CPAL' table (none: no palettes) and of the
    // face's 'name' table (none: no labels).
    static std::optional<FontPalette> extract(std::optional<Parser::Bytes> cpal,
                                              std::optional<Parser::Bytes> nameTable);
};

} // namespace glyphora
