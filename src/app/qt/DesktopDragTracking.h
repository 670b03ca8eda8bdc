#pragma once
// The main window's side of the drag tracking on the desktop: the split
// view's sidebar, the window's geometry, the sidebar's marks and the drop
// sink's state, which the content area's title names. Everything is held
// weakly: once the window or the sidebar is gone, the calls do nothing.
// Main thread only.

#include "app/DragTracker.h"
#include "foundation/Preferences.h"

#include <functional>
#include <memory>

namespace glyphora {

class ShellMainWindow;
class SidebarCoordinator;
class TagDropSink;

class DesktopDragTracking final : public DragTrackingViews {
public:
    // `prefs` outlives this object.
    DesktopDragTracking(std::weak_ptr<ShellMainWindow> window, std::weak_ptr<SidebarCoordinator> sidebar,
                        Preferences& prefs);

    // The toolbar's drop sink, whose state follows the drag; without it the
    // target is read from the preferences as the sink reads it.
    void setToolbarSink(std::function<TagDropSink*()> sink) { toolbarSink_ = std::move(sink); }

    bool isGestureEnabled() const override;
    void setGestureEnabled(bool enabled) override;
    bool isSidebarCollapsed() const override;
    Restore expandSidebar() override;

    std::optional<double> windowX(Point screenPoint) const override;
    double windowWidth() const override;
    bool isRightToLeft() const override;

    std::optional<Tag> sinkTargetTag() const override;
    void setSinkState(TagDraggingAction state) override;

    void updateDragFeedback(const FontKeys& fonts) override;
    void endDragFeedback() override;

private:
    std::weak_ptr<ShellMainWindow> window_;
    std::weak_ptr<SidebarCoordinator> sidebar_;
    Preferences& prefs_;
    std::function<TagDropSink*()> toolbarSink_;
};

} // namespace glyphora
