#include "ui/frames/SidebarSplit.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

double SidebarSplitSettings::clampedWidth(double width) const
{
    if (std::isnan(width))
        return sidebarMin;
    return std::clamp(width, sidebarMin, sidebarMax);
}

double SidebarSplitSettings::dragDisplayWidth(double startWidth, double dragged) const
{
    if (startWidth > 0 && dragged < sidebarMin)
        return collapseThreshold < dragged ? sidebarMin - std::sqrt(sidebarMin - dragged) : 0;
    if (dragged > sidebarMax)
        return sidebarMax + std::sqrt(dragged - sidebarMax);
    return dragged;
}

double SidebarSplitSettings::dragUserSize(double dragged) const { return std::floor(clampedWidth(dragged)); }

double SidebarSplitSettings::releaseWidth(double widthConstant, double paneWidth) const
{
    if (widthConstant == 0)
        return 0;
    return std::min(std::max(paneWidth, sidebarMin), sidebarMax);
}

SidebarSplitSettings SidebarSplitSettings::mainWindow(bool collapsed, float storedSize)
{
    const double size = std::isfinite(storedSize) && storedSize >= 0 ? double(storedSize)
                                                                     : double(Preferences::sidebarSize().defaultVal);
    SidebarSplitSettings settings;
    settings.preferredWidth = size;
    settings.initialWidth = collapsed ? 0 : size;
    settings.usesSidebarPanel = true;
    settings.sidebarContentPadding = 8;
    return settings;
}

double sidebarAnimationSeconds(double paneWidth, double userSize)
{
    return paneWidth == 0 || paneWidth == userSize ? 0.3 : 0.2;
}

SidebarSwipeRange sidebarSwipeRange(double paneWidth, double userSize, bool leftToRight)
{
    SidebarSwipeRange range;
    range.start = paneWidth > userSize * 0.5 ? userSize : 0;
    range.minAmount = (range.start > 0) == leftToRight ? -1 : 0;
    range.maxAmount = (range.start < userSize) == leftToRight ? 1 : 0;
    return range;
}

double sidebarSwipeWidth(double start, double amount, double userSize, bool leftToRight)
{
    const double factor = 2.2 - std::abs(amount);
    const double speeded = leftToRight ? factor * amount : -factor * amount;
    return std::clamp(start + userSize * speeded, 0.0, std::max(userSize, 0.0));
}

Rect windowFrameForSidebarWidth(const Rect& window, double paneWidth, double target, bool rightToLeft)
{
    const double delta = target - paneWidth;
    Rect frame = window;
    frame.size.width += delta;
    if (rightToLeft)
        frame.origin.x -= delta;
    return frame;
}

namespace {

Rect mirroredIn(const Rect& rect, double containerWidth)
{
    Rect mirrored = rect;
    mirrored.origin.x = containerWidth - rect.origin.x - rect.size.width;
    return mirrored;
}

} // namespace

SidebarSplitLayout layoutSidebarSplit(const Size& bounds, const SidebarSplitConstraints& constraints,
                                      const SidebarSplitSettings& settings, bool rightToLeft)
{
    using S = SidebarSplitSettings;
    const double width = bounds.width;
    const double height = bounds.height;
    double sidebar = constraints.sidebarWidth;
    if (!constraints.sidebarWidthActive && constraints.contentWidth)
        sidebar = width - *constraints.contentWidth;
    // A sidebar wider than the view (the window has not caught up yet)
    // pushes the content out rather than shrinking.
    sidebar = std::max(sidebar, 0.0);

    SidebarSplitLayout layout;
    layout.sidebar = {{0, 0}, {sidebar, height}};
    layout.content = {{sidebar, 0}, {std::max(width - sidebar, 0.0), height}};
    const double grabberX = std::max(S::grabberLeadingInset, std::min(sidebar, width - S::grabberWidth));
    layout.grabber = {{grabberX, S::grabberTopInset}, {S::grabberWidth, std::max(height - S::grabberTopInset, 0.0)}};

    const double padding = settings.usesSidebarPanel ? settings.sidebarContentPadding : 0;
    double contentWidth = sidebar - padding;
    if (constraints.sidebarContentWidth)
        contentWidth = *constraints.sidebarContentWidth;
    else if (settings.usesSidebarPanel)
        contentWidth = std::clamp(contentWidth, settings.sidebarMin - padding, settings.sidebarMax - padding);
    layout.sidebarContent = {{padding, padding},
                             {std::max(contentWidth, 0.0), std::max(height - 2 * padding, 0.0)}};

    if (rightToLeft) {
        layout.sidebar = mirroredIn(layout.sidebar, width);
        layout.content = mirroredIn(layout.content, width);
        layout.grabber = mirroredIn(layout.grabber, width);
        layout.sidebarContent = mirroredIn(layout.sidebarContent, sidebar);
    }
    return layout;
}

} // namespace glyphora
