#pragma once
// The point size at which a label's text fits a width. The font both shrinks
// and grows in proportion to the room, within [minSize, maxSize]; a change of
// less than 0.1 pt is not worth a new font.

#include <cstddef>
#include <optional>

namespace glyphora {

// `characters` is the length of the text, `measured` its width at
// `currentSize`. None when the font should stay as it is.
std::optional<double> fittedFontSize(double width, std::size_t characters, double measured, double currentSize,
                                     double minSize, double maxSize);

} // namespace glyphora
