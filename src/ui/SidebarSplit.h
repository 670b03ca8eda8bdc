#pragma once
// The numbers and notification names of the two-pane split between a
// sidebar and the content: the limits of the sidebar's width, the width at
// which a drag closes it, the width the user prefers and the width the first
// layout uses. Plain values; the split view (ui/qt/SplitView) applies them.

namespace glyphora {

// Posted on the default notification centre with the split view as sender.
namespace SplitViewNotifications {
inline constexpr const char* sidebarWillReveal = "sidebarWillRevealNotification";
inline constexpr const char* sidebarWillExpand = "sidebarWillExpandNotification";
inline constexpr const char* sidebarDidExpand = "sidebarDidExpandNotification";
inline constexpr const char* sidebarWillCollapse = "sidebarWillCollapseNotification";
inline constexpr const char* sidebarDidCollapse = "sidebarDidCollapseNotification";
// User info: "size", the user's new width as a double.
inline constexpr const char* setUserSidebarSize = "setUserSidebarSizeNotification";
inline constexpr const char* sizeKey = "size";
} // namespace SplitViewNotifications

struct SidebarSplitSettings {
    static constexpr double defaultSidebarSize = 160;

    double sidebarMin = 140;
    double sidebarMax = 600;
    // A drag that leaves the sidebar this wide or narrower closes it.
    double collapseThreshold = 35;
    // The width the sidebar opens to; kept within [sidebarMin, sidebarMax].
    double preferredWidth = defaultSidebarSize;
    // The width of the first layout: 0 for a closed sidebar, otherwise the
    // stored width as it is (a larger one is only narrowed by a later drag).
    double initialWidth = defaultSidebarSize;

    // The preferred width within the limits.
    double userSize() const { return clampedWidth(preferredWidth); }
    double clampedWidth(double width) const;

    // The main window's split from the preferences "sidebarCollapsed" and
    // "sidebarSize". A stored size that is negative or not a finite number
    // (a damaged preferences file) counts as the default, 160.
    static SidebarSplitSettings mainWindow(bool collapsed, float storedSize);
};

} // namespace glyphora
