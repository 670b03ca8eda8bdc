#pragma once
// Where sheets of the main window attach: their top edge on the bottom edge
// of the main content area's toolbar, so a sheet slides out under the
// toolbar rather than over it.

#include "foundation/Geometry.h"

#include <optional>

namespace glyphora {

struct SheetPlacement {
    // The attachment rectangle in window coordinates that grow upwards from
    // the content's bottom edge: x and width of the proposed rectangle,
    // height 0, y = the content's height less `topOffset` (the toolbar's
    // bottom edge measured from the content's top). Without content (no
    // height) the proposed rectangle, and the error "Could not get window
    // contentView" is logged.
    static Rect sheetRect(const Rect& proposed, std::optional<double> contentHeight, double topOffset);
};

} // namespace glyphora
