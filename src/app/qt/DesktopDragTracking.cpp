#include "app/qt/DesktopDragTracking.h"

#include "app/qt/ShellMainWindow.h"
#include "sidebar/SidebarCoordinator.h"
#include "sidebar/TagDropSink.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "window/qt/MainViewController.h"
#include "window/qt/MainWindow.h"

#include <cmath>

namespace glyphora {

namespace {

TagDropSink::DraggingAction toSinkAction(TagDraggingAction state)
{
    switch (state) {
    case TagDraggingAction::regular:
        return TagDropSink::DraggingAction::regular;
    case TagDraggingAction::collected:
        return TagDropSink::DraggingAction::collected;
    case TagDraggingAction::none:
        break;
    }
    return TagDropSink::DraggingAction::none;
}

} // namespace

DesktopDragTracking::DesktopDragTracking(std::weak_ptr<ShellMainWindow> window,
                                         std::weak_ptr<SidebarCoordinator> sidebar, Preferences& prefs)
    : window_(std::move(window)), sidebar_(std::move(sidebar)), prefs_(prefs)
{
}

bool DesktopDragTracking::isGestureEnabled() const
{
    auto window = window_.lock();
    return window && window->splitViewController().view().isGestureEnabled();
}

void DesktopDragTracking::setGestureEnabled(bool enabled)
{
    if (auto window = window_.lock())
        window->splitViewController().view().setGestureEnabled(enabled);
}

bool DesktopDragTracking::isSidebarCollapsed() const
{
    auto window = window_.lock();
    return window && window->splitViewController().view().isCollapsed();
}

DragTrackingViews::Restore DesktopDragTracking::expandSidebar()
{
    auto window = window_.lock();
    if (!window)
        return [](Completion completion) {
            if (completion)
                completion();
        };
    return window->splitViewController().view().expandSidebar();
}

std::optional<double> DesktopDragTracking::windowX(Point screenPoint) const
{
    auto window = window_.lock();
    if (!window || !window->widget())
        return std::nullopt;
    const QPointF local = window->widget()->mapFromGlobal(QPointF(screenPoint.x, screenPoint.y));
    return local.x();
}

double DesktopDragTracking::windowWidth() const
{
    auto window = window_.lock();
    return window && window->widget() ? window->widget()->frameGeometry().width() : 0.0;
}

bool DesktopDragTracking::isRightToLeft() const
{
    auto window = window_.lock();
    return window && window->widget() && window->widget()->layoutDirection() == Qt::RightToLeft;
}

std::optional<Tag> DesktopDragTracking::sinkTargetTag() const
{
    if (toolbarSink_)
        if (TagDropSink* sink = toolbarSink_())
            return sink->targetTag();
    return TagDropSink(prefs_).targetTag();
}

void DesktopDragTracking::setSinkState(TagDraggingAction state)
{
    if (toolbarSink_)
        if (TagDropSink* sink = toolbarSink_())
            sink->isDragging = toSinkAction(state);
    auto window = window_.lock();
    if (!window)
        return;
    MainViewController& mainView = window->mainView();
    mainView.sinkDragging = state;
    mainView.sinkTarget = state == TagDraggingAction::none ? std::nullopt : sinkTargetTag();
    // The title of the top screen names the sink's state; nothing without a screen.
    mainView.router().notifyDelegate();
}

void DesktopDragTracking::updateDragFeedback(const FontKeys& fonts)
{
    if (auto sidebar = sidebar_.lock())
        sidebar->updateDragFeedback(fonts);
}

void DesktopDragTracking::endDragFeedback()
{
    if (auto sidebar = sidebar_.lock())
        sidebar->endDragFeedback();
}

} // namespace glyphora
