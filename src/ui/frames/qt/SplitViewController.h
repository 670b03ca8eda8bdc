#pragma once
// The content of the main window: the split view with the sidebar and the
// main content. It opens the sidebar as the preferences left it (closed, or
// at the stored width), remembers in the preferences every open, close and
// width the split view reports, keeps the sidebar's gesture in step with
// "gestureExpandSidebar", and toggles the sidebar for the View menu.
//
// The preferences are followed, and the reports stored, from the first call
// of view() on. Main thread only; preference changes made on other threads
// reach the split view through the main queue.

#include "foundation/Preferences.h"
#include "base/notify/NotificationCenter.h"

#include <QPointer>

#include <vector>

class QWidget;

namespace glyphora {

class SplitView;

class SplitViewController {
public:
    // Builds the split view from the two views (it takes them as children)
    // and the preferences "sidebarCollapsed" and "sidebarSize".
    SplitViewController(QWidget* sidebarView, QWidget* contentView,
                        Preferences& preferences = Preferences::shared(),
                        NotificationCenter& center = NotificationCenter::defaultCenter());
    // Deletes the split view unless a window has taken it.
    ~SplitViewController();
    SplitViewController(const SplitViewController&) = delete;
    SplitViewController& operator=(const SplitViewController&) = delete;

    // The split view; the first call starts following the preferences and
    // the split view's reports.
    SplitView& view();

    // Opens a closed sidebar to the user's width, closes an open one.
    void toggleSidebar();

private:
    void viewDidLoad();
    void onCollapse();
    void onExpand();
    void onSizeChange(const Notification& notification);

    Preferences& preferences_;
    NotificationCenter& center_;
    QPointer<SplitView> splitView_;
    bool loaded_ = false;
    SimpleNotifier<Void>::SubscriptionPtr expandSidebarSub_;
    std::vector<NotificationCenter::Token> observers_;
};

} // namespace glyphora
