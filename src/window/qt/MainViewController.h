#pragma once
// The main content area, the pane beside the sidebar. From top to bottom it
// stacks the toolbar area of the tools and the route view into which the
// Router places its top screen; it starts right under the window's title
// strip, which is a bar of its own (no band is kept free under it, in full
// screen or out of it); over the route view it may show one modal
// overlay. It is the Router's delegate: each new top screen updates the back
// button and the title of the title strip (a drop message while something
// is dragged over the window) and is handed to the tools as their delegate.
//
// Pinches and Ctrl + wheel anywhere inside the area go to the magnification handler.
// Main thread only.

#include "ui/base/qt/ContainerView.h"
#include "window/MainViewTitle.h"
#include "navigation/Router.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace glyphora {

class MagnificationHandler;
class ModalController;
class RouteView;
class RoutingDisplayable;
class ToolsDelegate;

class MainViewController final : public ContainerView, public RouterDelegate {
    Q_OBJECT
public:
    // Becomes the router's delegate; the router outlives this view or is
    // told when it goes.
    explicit MainViewController(std::shared_ptr<Router> router, QWidget* parent = nullptr);
    ~MainViewController() override;

    Router& router() const { return *router_; }
    RouteView& routeView() const { return *routeView_; }

    // RouterDelegate.
    void routerDidChange(Routable& top, RouteTransition transition) override;
    RouteStage& routeStage() override;

    // The title strip; setting it re-announces the top screen (if any). Held
    // weakly: its owner outlives this view or clears it.
    void setDisplay(RoutingDisplayable* display);
    RoutingDisplayable* display() const { return display_; }

    // The toolbar area of the tools (taken as a child), shown at its own
    // height; none for no toolbar area.
    void setToolsView(QWidget* tools);
    QWidget* toolsView() const { return tools_; }
    // Told the tools delegate of every new top screen.
    std::function<void(ToolsDelegate*)> onToolsDelegate;

    // What is dragged over the window. Whoever changes it re-announces the
    // top screen (Router::notifyDelegate()) so that the title follows.
    ImportDraggingType isDraggingImport = ImportDraggingType::none;
    TagDraggingAction sinkDragging = TagDraggingAction::none;
    std::optional<Tag> sinkTarget;
    // The title the title strip shows now.
    std::string windowTitle() const;

    // Shows the overlay over the route view, closing an open one first; the
    // controller is kept until it has finished hiding.
    void showModal(std::shared_ptr<ModalController> modal);
    const std::shared_ptr<ModalController>& modal() const { return modal_; }

    // Refills the routes, this view and its tools with the theme's colours
    // and closes an open overlay.
    void updateColors();

    // Held weakly, as display.
    void setMagnificationHandler(MagnificationHandler* handler);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChildren();

    std::shared_ptr<Router> router_;
    RouteView* routeView_;
    QWidget* modalHost_;
    QPointer<QWidget> tools_;
    RoutingDisplayable* display_ = nullptr;
    MagnificationHandler* magnification_ = nullptr;
    std::shared_ptr<ModalController> modal_;
};

} // namespace glyphora
