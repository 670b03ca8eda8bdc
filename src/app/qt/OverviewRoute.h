#pragma once
// The root screen of the main content area: the font overview. The route
// stays at the bottom of the navigation stack for the program's life; the
// overview's grid or list controller is shown inside it, and when the
// overview swaps its controller (the display changed) the new one takes the
// old one's place in this route, so the screens pushed over it stay where
// they are. Main thread only.

#include "ui/base/qt/ContainerView.h"
#include "window/OverviewCoordinator.h"
#include "navigation/Routable.h"
#include "ui/gestures/MagnificationGesture.h"
#include "navigation/qt/RoutableView.h"

#include <QPointer>

#include <memory>

namespace glyphora {

class OverviewContent;
class Router;

class OverviewRoute final : public ContainerView, public Routable, public RoutableView, public OverviewRouting {
public:
    // The router is the one whose root this route is; held weakly.
    explicit OverviewRoute(std::weak_ptr<Router> router);
    ~OverviewRoute() override;

    // The overview whose title the route shows; held weakly.
    void setOverview(std::weak_ptr<OverviewCoordinator> overview) { overview_ = std::move(overview); }
    // Shows the controller's view in place of the one shown before. The
    // controller is held weakly: the overview owns it.
    void show(const std::shared_ptr<OverviewControlling>& controller);
    // The controller's content; none before show() or once it is gone.
    OverviewContent* content() const;
    // What a pinch or Ctrl+wheel zooms in every content shown (the
    // toolbar's size); not owned, it outlives the route's use of it.
    void setZoomTarget(Magnifyable* target);

    // --- Routable
    std::string routeName() const override { return {}; }
    std::string title() const override;
    ToolsDelegate* toolsDelegate() override;
    void routeDidChange(const RouteEvent&) override {}

    // --- RoutableView
    QWidget* view() override { return this; }
    QWidget* focusView() override { return shown_; }

    // --- OverviewRouting
    void notifyDelegate() override;
    void replaceRoot(std::shared_ptr<OverviewControlling> controller, std::function<void()> completion) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::weak_ptr<Router> router_;
    std::weak_ptr<OverviewCoordinator> overview_;
    std::weak_ptr<OverviewControlling> controller_;
    // The controller's view; the controller owns it.
    QPointer<QWidget> shown_;
    Magnifyable* zoomTarget_ = nullptr;
};

} // namespace glyphora
