#pragma once
// Where the preview colour chooser puts its parts: two overlapping round
// swatches (text colour and background colour) with the reset button under
// them, and the sample box beside them, all inset 10 points. The selected
// swatch lies on top and takes the clicks where the two overlap.

#include "foundation/Geometry.h"

#include <optional>

namespace glyphora {

struct PreviewColorChooserLayout {
    static constexpr double inset = 10;
    static constexpr double spacing = 8;
    static constexpr double resetButtonSize = 16;
    static constexpr double maxSampleHeight = 80;

    double cornerRadius = 5;
    double swatchSize = 26;
    double swatchOverlap = 8;

    Rect textSwatch;
    Rect backgroundSwatch;
    Rect resetButton;
    Rect sampleBox;

    // The layout of a chooser of the given size.
    static PreviewColorChooserLayout make(Size size, double cornerRadius = 5, double swatchSize = 26,
                                          double swatchOverlap = 8);

    // The swatch under the point: true for the text swatch, false for the
    // background swatch, none for neither. Where they overlap, the selected one.
    std::optional<bool> swatchAt(Point point, bool textSelected) const;
};

} // namespace glyphora
