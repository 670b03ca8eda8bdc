#pragma once
// The colours of a tag token drawn as a pill in text: its fill, the fill
// while it is selected, and a text colour that reads on the fill when the
// owner gives none.

#include "foundation/SRGBColor.h"

#include <optional>

namespace glyphora {

struct TokenStyle {
    SRGBColor fillColor{0, 122 / 255.0, 1, 1};
    SRGBColor activeColor{0, 0, 0, 1};
    std::optional<SRGBColor> textColor;

    const SRGBColor& background(bool highlighted) const { return highlighted ? activeColor : fillColor; }
    // The owner's text colour, else white on a dark background and black on a light one.
    SRGBColor text(bool highlighted) const;
};

} // namespace glyphora
