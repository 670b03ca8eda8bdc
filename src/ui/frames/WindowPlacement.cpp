#include "ui/frames/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// The content size that fits the area with its decorations, never below zero.
Size fitted(Size size, const Rect& available, const WindowPlacement::Margins& frame)
{
    const double width = std::floor(available.size.width - frame.left - frame.right);
    const double height = std::floor(available.size.height - frame.top - frame.bottom);
    return {std::max(0.0, std::min(std::round(size.width), width)),
            std::max(0.0, std::min(std::round(size.height), height))};
}

// The content origin along one axis that puts the decorated span [start -
// before, start + length + after] inside [low, low + extent]; the low edge
// wins when the span cannot fit.
double clampedStart(double start, double length, double before, double after, double low, double extent)
{
    const double highest = low + extent - after - length;
    const double lowest = low + before;
    return std::max(lowest, std::min(start, highest));
}

} // namespace

Rect WindowPlacement::centred(Size size, const Rect& available, const Margins& frame)
{
    const Size content = fitted(size, available, frame);
    const double outerWidth = content.width + frame.left + frame.right;
    const double outerHeight = content.height + frame.top + frame.bottom;
    // Whole pixels, so that an odd spare width does not blur the window.
    const double x = std::floor(available.origin.x + (available.size.width - outerWidth) / 2) + frame.left;
    const double y = std::floor(available.origin.y + (available.size.height - outerHeight) / 2) + frame.top;
    return {{x, y}, content};
}

Rect WindowPlacement::keptInside(const Rect& proposed, const Rect& available, const Margins& frame)
{
    if (fits(proposed, available, frame))
        return proposed;
    const Size content = fitted(proposed.size, available, frame);
    const double x = clampedStart(proposed.origin.x, content.width, frame.left, frame.right, available.origin.x,
                                  available.size.width);
    const double y = clampedStart(proposed.origin.y, content.height, frame.top, frame.bottom, available.origin.y,
                                  available.size.height);
    return {{x, y}, content};
}

bool WindowPlacement::fits(const Rect& content, const Rect& available, const Margins& frame)
{
    return content.origin.x - frame.left >= available.origin.x &&
           content.origin.y - frame.top >= available.origin.y &&
           content.origin.x + content.size.width + frame.right <= available.origin.x + available.size.width &&
           content.origin.y + content.size.height + frame.bottom <= available.origin.y + available.size.height;
}

} // namespace glyphora
