#pragma once
// Where a secondary window (settings, duplicates, family editor, welcome,
// feedback and issue report, pairing, support tools) goes on the screen, in
// screen pixels with the origin at the top left. Frames here are the
// window's content; `frame` margins are how far the window system's
// decorations reach beyond it on each side, so that the whole decorated
// window is what must fit.
//
// The first time a window opens it is centred in the available area of the
// screen that holds the main window; a window that is larger than that area
// shrinks to it. A window that opens again, or whose size changes while it
// is open, keeps its place when the whole of it still lies in the area, and
// otherwise moves (no more than it must) so that it does.

#include "foundation/Geometry.h"
#include "ui/base/EdgeInsets.h"

namespace glyphora {

struct WindowPlacement {
    // How far a window's decorations reach beyond its content on each side.
    using Margins = EdgeInsets;

    // The content frame of a window of content `size` opening for the first
    // time: its decorated frame centred in `available`, shrunk to it when
    // larger. Sizes are whole pixels, so that the window's edges are.
    static Rect centred(Size size, const Rect& available, const Margins& frame = {});

    // The content frame `proposed` when the decorated frame lies in
    // `available`; otherwise moved (and shrunk when larger) until it does,
    // with its top edge and then its left edge kept in the area first.
    static Rect keptInside(const Rect& proposed, const Rect& available, const Margins& frame = {});

    // Whether the whole decorated frame of `content` lies in `available`.
    static bool fits(const Rect& content, const Rect& available, const Margins& frame = {});
};

} // namespace glyphora
