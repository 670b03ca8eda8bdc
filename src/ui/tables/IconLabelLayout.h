#pragma once
// The layout of a one-line table cell: its text, an optional icon before or
// after the text, and an optional short supplement (a count) at the trailing
// edge; and whether a point of the cell lies on what it draws, which decides
// whether a drag may start there. Coordinates are the cell's, origin at its
// top left.

#include "foundation/Geometry.h"

#include <optional>

namespace glyphora::IconLabelLayout {

enum class Position { leading, trailing };

// The gap between the icon and the text.
inline constexpr double iconGap = 5;

// Gaps: icon to text 5, text to supplement at least 4, supplement to the
// trailing edge 2; an icon keeps 2 from the top and the bottom.
struct Input {
    Size cell;
    // The natural sizes of the parts; no icon or supplement when absent.
    Size text;
    std::optional<Size> icon;
    std::optional<Size> supplement;
    Position iconPosition = Position::leading;
    // Whether the supplement keeps its width before the text when space is
    // short (else the supplement is cut first).
    bool prioritizeSupplement = true;
    bool rightToLeft = false;
};

struct Frames {
    Rect text;
    std::optional<Rect> icon;
    std::optional<Rect> supplement;
    friend bool operator==(const Frames&, const Frames&) = default;
};

Frames layout(const Input& input);

// Whether the point is on the cell's content: from the leading edge to the
// end of a non-empty text, from the supplement's leading edge on, or inside
// the icon.
bool hitsContent(const Frames& frames, bool hasText, Point point, bool rightToLeft);

} // namespace glyphora::IconLabelLayout
