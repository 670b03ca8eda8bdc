#include "ui/frames/qt/SplitViewController.h"

#include "foundation/Logger.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/frames/SidebarSplit.h"
#include "ui/frames/qt/SplitView.h"

namespace glyphora {

SplitViewController::SplitViewController(QWidget* sidebarView, QWidget* contentView, Preferences& preferences,
                                         NotificationCenter& center)
    : preferences_(preferences), center_(center)
{
    const auto settings = SidebarSplitSettings::mainWindow(preferences_.boolValue(Preferences::sidebarCollapsed()),
                                                           preferences_.floatValue(Preferences::sidebarSize()));
    splitView_ = new SplitView(sidebarView, contentView, settings, center_);
    splitView_->setGestureEnabled(preferences_.boolValue(Preferences::gestureExpandSidebar()));
    // The main window keeps the frame the user or the window manager gave it
    // (maximised, tiled or placed by hand): hiding the sidebar gives its room
    // to the content, showing it takes the room back.
    splitView_->setShouldTargetWindow(false);
}

SplitViewController::~SplitViewController()
{
    if (splitView_ && !splitView_->parent())
        delete splitView_.data();
}

SplitView& SplitViewController::view()
{
    if (!loaded_) {
        loaded_ = true;
        viewDidLoad();
    }
    return *splitView_;
}

void SplitViewController::viewDidLoad()
{
    // The preference may change on any thread; the split view is reached on
    // the main queue, and only while it exists.
    Preferences* preferences = &preferences_;
    QPointer<SplitView> view = splitView_;
    expandSidebarSub_ = preferences_.notifier(Preferences::gestureExpandSidebar()).subscribe([preferences, view](const Void&) {
        const bool enabled = preferences->boolValue(Preferences::gestureExpandSidebar());
        DispatchQueue::main().async([view, enabled] {
            if (view)
                view->setGestureEnabled(enabled);
        });
    });

    namespace N = SplitViewNotifications;
    const void* sender = splitView_.data();
    observers_.push_back(center_.addObserver(N::sidebarDidCollapse, sender, [this](const Notification&) { onCollapse(); }));
    observers_.push_back(center_.addObserver(N::sidebarDidExpand, sender, [this](const Notification&) { onExpand(); }));
    observers_.push_back(center_.addObserver(N::setUserSidebarSize, sender,
                                             [this](const Notification& notification) { onSizeChange(notification); }));
}

void SplitViewController::onCollapse() { preferences_.set(true, Preferences::sidebarCollapsed()); }

void SplitViewController::onExpand() { preferences_.set(false, Preferences::sidebarCollapsed()); }

void SplitViewController::onSizeChange(const Notification& notification)
{
    const auto entry = notification.userInfo.find(SplitViewNotifications::sizeKey);
    const double* size = entry == notification.userInfo.end() ? nullptr : std::get_if<double>(&entry->second);
    if (!size) {
        Logger::error({"Could not extract size from sidebar change"});
        return;
    }
    preferences_.set(static_cast<float>(*size), Preferences::sidebarSize());
}

void SplitViewController::toggleSidebar()
{
    splitView_->toggleSidebar();
}

} // namespace glyphora
