#pragma once
// The main window's frame rules, in screen pixels with the origin at the top
// left: the first frame is the default content size centred in the screen's
// available area; no frame is ever taller than what the screen can show
// (its available area, or the whole screen in full screen). constrain()
// limits only the height, the top edge staying where it was proposed; the
// shared window placement keeps the rest of the frame in the area.

#include "foundation/Geometry.h"

#include <optional>

namespace glyphora {

struct ScreenArea {
    Rect frame;     // the whole screen
    Rect available; // without panels and docks
};

struct WindowFrameRules {
    static constexpr Size defaultContentSize{880, 750};

    // `size` centred in the available area, shrunk to the area when larger
    // (a small screen, or a large scale factor).
    static Rect centredFrame(const ScreenArea& screen, Size size = defaultContentSize);

    // How tall the window's content may be on the screen; none without a screen.
    static std::optional<Size> availableContentSize(bool isFullScreen, const std::optional<ScreenArea>& screen);

    struct Constrained {
        Rect frame;
        // The content's height limit, or none when the frame fits.
        std::optional<double> heightLimit;
        friend bool operator==(const Constrained&, const Constrained&) = default;
    };
    static Constrained constrain(const Rect& proposed, const std::optional<Size>& available);
};

} // namespace glyphora
