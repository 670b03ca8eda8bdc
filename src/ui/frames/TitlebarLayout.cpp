#include "ui/frames/TitlebarLayout.h"

#include <algorithm>

namespace glyphora {

double TitlebarLayout::backItemLeadingPadding(double sidebarWidth, bool isFullScreen)
{
    if (isFullScreen)
        return 5;
    return std::max(0.0, sidebarWidth + 6 - K);
}

double TitlebarLayout::titleCenterX(double windowWidth, double sidebarWidth, bool rightToLeft)
{
    return (windowWidth - sidebarWidth) * 0.5 + (rightToLeft ? 0 : sidebarWidth);
}

} // namespace glyphora
