#pragma once
// The numbers and rules of the two-pane split between a sidebar and the
// content: the limits of the sidebar's width, the width at which a drag
// closes it, the width the user prefers and the width the first layout uses;
// what a drag of the sidebar's edge shows and where it settles, what a
// horizontal swipe may do and what width it stands for, how the window grows
// with the sidebar, and where the panes lie. Plain values and arithmetic; the
// split view (ui/frames/qt/SplitView) applies them.

#include "foundation/Geometry.h"
#include "foundation/Preferences.h"

#include <optional>

namespace glyphora {

// Posted on the default notification centre with the split view as sender.
namespace SplitViewNotifications {
// User info: "width" and "height", the pane's new size as doubles.
inline constexpr const char* sidebarWillSetFrame = "sidebarWillSetFrame";
inline constexpr const char* sidebarWillReveal = "sidebarWillRevealNotification";
inline constexpr const char* sidebarWillExpand = "sidebarWillExpandNotification";
inline constexpr const char* sidebarDidExpand = "sidebarDidExpandNotification";
inline constexpr const char* sidebarWillCollapse = "sidebarWillCollapseNotification";
inline constexpr const char* sidebarDidCollapse = "sidebarDidCollapseNotification";
// User info: "size", the user's new width as a double.
inline constexpr const char* setUserSidebarSize = "setUserSidebarSizeNotification";
inline constexpr const char* sizeKey = "size";
inline constexpr const char* widthKey = "width";
inline constexpr const char* heightKey = "height";
} // namespace SplitViewNotifications

struct SidebarSplitSettings {
    // The drag handle at the sidebar's trailing edge: its width, how far it
    // stays from the leading edge when the sidebar is closed, and how far
    // below the top it starts (the toolbar strip keeps the top).
    static constexpr double grabberWidth = 8;
    static constexpr double grabberLeadingInset = 4;
    static constexpr double grabberTopInset = 40;
    // A drag reads widths up to this; the rubber band shows what lies beyond
    // the maximum.
    static constexpr double dragMax = 9999;

    double sidebarMin = 140;
    double sidebarMax = 600;
    // A drag that leaves the sidebar this wide or narrower closes it.
    double collapseThreshold = 35;
    // The width the sidebar opens to; kept within [sidebarMin, sidebarMax].
    double preferredWidth = Preferences::sidebarSize().defaultVal;
    // The width of the first layout: 0 for a closed sidebar, otherwise the
    // stored width as it is (a larger one is only narrowed by a later drag).
    double initialWidth = Preferences::sidebarSize().defaultVal;
    // Set when the sidebar content sits in the desktop-style sidebar panel,
    // which insets it by this much; 0 for content placed in the pane as it is.
    double sidebarContentPadding = 0;
    bool usesSidebarPanel = false;

    // The preferred width within the limits.
    double userSize() const { return clampedWidth(preferredWidth); }
    double clampedWidth(double width) const;

    // The width a drag shows when the pointer asks for `dragged` and the drag
    // started at `startWidth`: an open sidebar resists below its minimum
    // (min − √(min − w)) and closes at the collapse threshold or below; past
    // the maximum it resists too (max + √(w − max)). A drag from a closed
    // sidebar has no collapse snapping.
    double dragDisplayWidth(double startWidth, double dragged) const;
    // The user's width a drag to `dragged` records.
    double dragUserSize(double dragged) const;
    // Where a released drag settles: closed when the sidebar is closed (its
    // width constant is 0), else the pane's width within the limits.
    double releaseWidth(double widthConstant, double paneWidth) const;

    // The main window's split from the preferences "sidebarCollapsed" and
    // "sidebarSize". A stored size that is negative or not a finite number
    // (a damaged preferences file) counts as the setting's default. Its sidebar
    // content sits in the sidebar panel, inset by 8.
    static SidebarSplitSettings mainWindow(bool collapsed, float storedSize);
};

// Seconds an open or close animates: longer from closed or from the user's
// width, shorter from anywhere else (the end of a drag).
double sidebarAnimationSeconds(double paneWidth, double userSize);

// What a horizontal swipe may do from the sidebar's present width: the width
// it starts from (the user's width when the pane is more than half open,
// else 0) and the range of the gesture amount. In a left-to-right layout a
// closed sidebar may only open (0…1) and an open one only close (−1…0); a
// right-to-left layout mirrors the signs.
struct SidebarSwipeRange {
    double start = 0;
    double minAmount = 0;
    double maxAmount = 0;
    friend bool operator==(const SidebarSwipeRange&, const SidebarSwipeRange&) = default;
};
SidebarSwipeRange sidebarSwipeRange(double paneWidth, double userSize, bool leftToRight);
// The width a swipe amount stands for: the amount is sped up by 2.2 − |a| and
// the width kept within [0, userSize].
double sidebarSwipeWidth(double start, double amount, double userSize, bool leftToRight);

// The window's frame for a sidebar going from `paneWidth` to `target`: wider
// by the difference, growing on the side away from the sidebar (to the left
// in a right-to-left layout), so that the content keeps its width.
Rect windowFrameForSidebarWidth(const Rect& window, double paneWidth, double target, bool rightToLeft);

// The widths in force for one layout of the split view.
struct SidebarSplitConstraints {
    // The sidebar's width (0: closed) and whether it holds; while it does not
    // (the window is being animated), the frozen content width decides.
    double sidebarWidth = 0;
    bool sidebarWidthActive = true;
    // The content's width held while the sidebar animates, is dragged or
    // swiped (not in full screen).
    std::optional<double> contentWidth;
    // The sidebar content's width held while the sidebar animates or is
    // swiped, so that it slides instead of reflowing.
    std::optional<double> sidebarContentWidth;
};

// Where everything lies in a split view of `bounds`: the sidebar pane and the
// content in the split view, the grabber over their boundary, and the
// sidebar content within the pane (it may be wider than the pane, which
// clips it).
struct SidebarSplitLayout {
    Rect sidebar;
    Rect content;
    Rect grabber;
    Rect sidebarContent;
    friend bool operator==(const SidebarSplitLayout&, const SidebarSplitLayout&) = default;
};
SidebarSplitLayout layoutSidebarSplit(const Size& bounds, const SidebarSplitConstraints& constraints,
                                      const SidebarSplitSettings& settings, bool rightToLeft);

} // namespace glyphora
