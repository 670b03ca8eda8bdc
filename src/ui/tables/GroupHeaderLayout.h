#pragma once
// Where the parts of a table's group header row go. Two kinds of header:
// the plain group header (a title 26 from the leading edge and 10 above the
// bottom, a supplement 6 after the title) and the font table's family header
// (an activation button 10 from the leading edge, as wide as the activation
// column plus 14, the title 5 after it and the supplement 8 after the title,
// both keeping 16 from the trailing edge, the supplement giving way first).
// Both draw a line 3 above the bottom edge. Coordinates are the row's, laid
// out left to right and mirrored for right-to-left.

#include "foundation/Geometry.h"

#include <optional>

namespace glyphora::GroupHeaderLayout {

struct Frames {
    std::optional<Rect> button;
    Rect title;
    std::optional<Rect> supplement;
    // The bottom line, 1 high.
    Rect line;
    friend bool operator==(const Frames&, const Frames&) = default;
};

struct Input {
    Size row;
    // Natural sizes of the texts; no supplement when absent.
    Size title;
    std::optional<Size> supplement;
    bool rightToLeft = false;
};

// The plain group header; the title sits on the bottom margin.
Frames groupHeader(const Input& input);

// The family header, whose button is `activationColumnWidth` + 14 wide and
// `buttonHeight` high, centred vertically with the title.
Frames familyHeader(const Input& input, double activationColumnWidth, double buttonHeight);

} // namespace glyphora::GroupHeaderLayout
