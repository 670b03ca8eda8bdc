#include "window/WindowFrameRules.h"

#include <algorithm>

namespace glyphora {

Rect WindowFrameRules::centredFrame(const ScreenArea& screen, Size size)
{
    const Rect& area = screen.available;
    const Size fitted{std::min(size.width, area.size.width), std::min(size.height, area.size.height)};
    const double x = area.origin.x + (area.size.width - fitted.width) * 0.5;
    const double y = area.origin.y + (area.size.height - fitted.height) * 0.5;
    return Rect{Point{x, y}, fitted};
}

std::optional<Size> WindowFrameRules::availableContentSize(bool isFullScreen, const std::optional<ScreenArea>& screen)
{
    if (!screen)
        return std::nullopt;
    return isFullScreen ? screen->frame.size : screen->available.size;
}

WindowFrameRules::Constrained WindowFrameRules::constrain(const Rect& proposed, const std::optional<Size>& available)
{
    if (!available || proposed.size.height <= available->height)
        return Constrained{proposed, std::nullopt};
    Rect frame = proposed;
    frame.size.height = available->height;
    return Constrained{frame, available->height};
}

} // namespace glyphora
