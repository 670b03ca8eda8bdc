#pragma once
// The main window's two panes: the sidebar on the leading side, the content
// beside it, on a QSplitter. It opens and closes the sidebar, keeps the
// user's preferred width within the limits, and announces every change on the
// notification centre (ui/SidebarSplit.h), with itself as sender:
//   at creation: will-reveal, will-expand, did-expand for an open sidebar,
//   will-collapse, did-collapse for a closed one;
//   expandSidebar(): will-reveal when it was closed and opens, then
//   will-expand and did-expand (or will-collapse and did-collapse for 0);
//   a drag of the handle: the same when it opens or closes the sidebar, and
//   setUserSidebarSize with the new preferred width.
// Width changes take effect at once; the sidebar has no swipe gesture, so
// isGestureEnabled is only kept for the owner. Main thread only.

#include "platform/notify/NotificationCenter.h"
#include "ui/SidebarSplit.h"

#include <QSplitter>

#include <optional>

namespace glyphora {

class SplitView : public QSplitter {
    Q_OBJECT
public:
    // Takes both views as children. Posts the creation notifications.
    SplitView(QWidget* sidebarContent, QWidget* content, const SidebarSplitSettings& settings,
              NotificationCenter& center = NotificationCenter::defaultCenter(), QWidget* parent = nullptr);

    // The sidebar's width as last set (0: closed); it holds before the first
    // layout too.
    double sidebarWidth() const { return sidebarWidth_; }
    bool isCollapsed() const { return sidebarWidth_ == 0; }
    double sidebarUserSize() const { return sidebarUserSize_; }

    bool isGestureEnabled() const { return gestureEnabled_; }
    void setGestureEnabled(bool enabled) { gestureEnabled_ = enabled; }

    // Opens the sidebar to `width` (the preferred width when absent), or
    // closes it for a width of 0 or less.
    void expandSidebar(std::optional<double> width = std::nullopt);

private:
    // The colours of the interface theme in force.
    void applyTheme();
    void post(const char* name, UserInfo userInfo = {});
    // Lays the sidebar out `width` wide (floored, at least 0) with the
    // notifications of an open or a close.
    void setSidebarWidth(double width);
    void onSplitterMoved();

    QWidget* sidebar_;
    SidebarSplitSettings settings_;
    NotificationCenter& center_;
    double sidebarWidth_ = 0;
    double sidebarUserSize_ = 0;
    bool gestureEnabled_ = true;
};

} // namespace glyphora
