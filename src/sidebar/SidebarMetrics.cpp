#include "sidebar/SidebarMetrics.h"

#include <algorithm>

namespace glyphora::SidebarMetrics {

std::int64_t sizeMode(const Preferences& prefs)
{
    // Only an integer counts: other values (a text, a fraction) are not a
    // size mode, where the lenient typed reading would make one of them.
    const auto stored = prefs.storage()->object(Preferences::sidebarSizeMode().name);
    if (stored && stored->integer())
        return *stored->integer();
    return Preferences::sidebarSizeMode().defaultVal;
}

int sizeClass(std::int64_t sizeMode)
{
    switch (sizeMode) {
    case 1: return 0;
    case 3: return 2;
    default: return 1;
    }
}

double titleFontSize(int sizeClass)
{
    return 11 + 2 * std::clamp(sizeClass, 0, 2);
}

double countFontSize(int sizeClass)
{
    return titleFontSize(sizeClass) - 2;
}

double rowHeight(std::int64_t sizeMode)
{
    if (sizeMode == 3)
        return baseRowHeight + 4;
    if (sizeMode == 1)
        return baseRowHeight - 4;
    return baseRowHeight;
}

namespace {

double indentFor(int level)
{
    return indentationPerLevel * std::max(level - 1, 0);
}

} // namespace

Rect cellFrame(const Rect& row, int level, bool rightToLeft)
{
    const double indent = indentFor(level);
    const double x = rightToLeft ? framePadding : indent + framePadding;
    const double width = std::max(0.0, row.size.width - framePadding - indent - framePadding);
    return {{row.origin.x + x, row.origin.y}, {width, row.size.height}};
}

Rect disclosureFrame(const Rect& row, int level, double triangleWidth, bool rightToLeft)
{
    double x = framePadding - 7 + indentFor(level);
    if ((row.size.width - framePadding) - triangleWidth < x)
        return {};
    if (rightToLeft)
        x = row.size.width - triangleWidth - x;
    return {{row.origin.x + x, row.origin.y + 1}, {triangleWidth, row.size.height}};
}

Rect selectionFrame(const Rect& row)
{
    return {{row.origin.x + selectionInsetX, row.origin.y + selectionInsetY},
            {std::max(0.0, row.size.width - 2 * selectionInsetX), std::max(0.0, row.size.height - 2 * selectionInsetY)}};
}

} // namespace glyphora::SidebarMetrics
