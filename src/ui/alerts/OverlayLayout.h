#pragma once
// The geometry of the two overlays laid over a view's content: the in-window
// modal (a dimmed area with a card) and the message panel (icon, title,
// message and progress bar, centred). Coordinates start at the top left.

#include "foundation/Geometry.h"

namespace glyphora {

namespace modallayout {

// Margins the card always keeps inside the covered area; they win over the
// wish to centre it.
inline constexpr double sideMargin = 16;   // on each side (32 together)
inline constexpr double topMargin = 32;
inline constexpr double bottomMargin = 16;
inline constexpr double minimumSide = 20;

// Where the card goes in an area of `area` for content that would like
// `content`: centred horizontally, at most the area's width less 32, at least
// 20 × 20; its vertical centre wished at the area's centre times
// `centerMultiplier` (measured from the top), but never closer than 32 to the
// top or 16 to the bottom.
Rect cardFrame(Size area, Size content, double centerMultiplier);

// One frame of the card's entrance or exit: at `progress` 0 the card is
// displaced (scaled by `scale` about its centre and slid up by `offset`),
// at 1 it rests. The tilt of a three-dimensional rotation is left out: a
// flat view shows it as a slide and a scale.
struct CardPose {
    double scale = 1;
    double dy = 0;
    double opacity = 1;
    friend bool operator==(const CardPose&, const CardPose&) = default;
};
CardPose cardPose(double progress, double offset, double scale);

inline constexpr double entryScale = 0.96;
inline constexpr double animationSeconds = 0.4;

} // namespace modallayout

namespace panellayout {

// The measured parts of the message panel.
struct Parts {
    Size image;      // zero when no image is shown
    Size title;      // the title's size when it may take the whole width
    Size message;    // ditto; ignored when the message is empty
    bool messageEmpty = true;
    double progressHeight = 6;
};

struct Frames {
    Rect image;
    Rect title;
    Rect message;
    Rect progress;
    // Whether the bar sits right under the title (the message is empty).
    bool collapsed = false;
};

// Everything centred horizontally: the image at least 48 below the top and
// wished at 0.4 of the height, the title 20 under it (at most the width less
// 32), the message 5 under that (at most the width less 96 and 380), the bar
// 19.2 under the message, or 7 under the title when the message is empty, 300
// wide but at most the width less 96, ending at least 48 above the bottom.
// When the stack cannot keep both margins it is centred.
Frames frames(Size container, const Parts& parts);

inline constexpr double messageMaxWidth = 380;

} // namespace panellayout

} // namespace glyphora
