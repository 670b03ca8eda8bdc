#pragma once
// The route view of the main content area: the stage on which the Router
// (navigation/Router.h) shows its routes. Each route gets a container
// ("RouteContainer", filled with the theme's Base colour) filling this view,
// with the route's view in it; only the top route's container is visible.
//
// Push and pop are a zoom: the new screen grows out of a small square (or a
// frame the screen below chooses) while a snapshot of the old one recedes to
// 90 % and fades, under a shadow and a darkening overlay ("Shadow",
// "Overlay", "Snapshot"); a pop plays the reverse and then fades the leaving
// container over 0.2 s. Transitions start on the next turn of the event loop
// and take 0.4 s, no time under reduced motion (the pop's last fade keeps its
// 0.2 s). Main thread only.

#include "navigation/Router.h"
#include "navigation/qt/RoutableView.h"

#include <QPointer>
#include <QWidget>

#include <map>

class QEasingCurve;

namespace glyphora {

class ContainerView;
class RouteContainer;

class RouteView final : public QWidget, public RouteStage {
    Q_OBJECT
public:
    explicit RouteView(QWidget* parent = nullptr);
    // Lets go of the routes' views first: they belong to their routes.
    ~RouteView() override;

    void addRoute(Routable& route) override;
    void showRoute(Routable& route) override;
    void removeRoute(Routable& route) override;
    void pushTransition(Routable& covered, Routable& incoming, PushTransitionSteps steps) override;
    void popTransition(Routable& leaving, Routable& revealed, PopTransitionSteps steps) override;
    void focus(Routable& route) override;
    void updateColors() override;

    // The route's container; null for a route that is not on the stage.
    ContainerView* container(const Routable& route) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry;
    Entry* entry(const Routable& route) const;
    // Runs `step` from 0 to 1 over the seconds (at once for 0) and then `done`.
    void animate(double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                 std::function<void()> done);

    std::map<const Routable*, std::unique_ptr<Entry>> entries_;
};

} // namespace glyphora
