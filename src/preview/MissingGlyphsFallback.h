#pragma once
// What a text renderer does with characters the font lacks, turned into the
// settings of a shaped line: the system's fallback list, the same list led
// by the thin system face, a box, a gap, or nothing at all.

#include "platform/facilities/fonts/TextLine.h"
#include "preview/DisplayConfig.h"

namespace glyphora {

namespace MissingGlyphsFallback {

// Sets the fallback and the cascade of `settings` for the mode. The lists
// come from fontconfig, asked once per process; any thread.
void apply(DisplayConfig::MissingGlyphs mode, TextLine::Settings& settings);

} // namespace MissingGlyphsFallback

} // namespace glyphora
