#include "ui/SidebarSplit.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

double SidebarSplitSettings::clampedWidth(double width) const
{
    if (std::isnan(width))
        return sidebarMin;
    return std::clamp(width, sidebarMin, sidebarMax);
}

SidebarSplitSettings SidebarSplitSettings::mainWindow(bool collapsed, float storedSize)
{
    const double size = std::isfinite(storedSize) && storedSize >= 0 ? double(storedSize) : defaultSidebarSize;
    SidebarSplitSettings settings;
    settings.preferredWidth = size;
    settings.initialWidth = collapsed ? 0 : size;
    return settings;
}

} // namespace glyphora
