#pragma once
// A route stage for tests of the navigation stack's users: it shows and
// removes at once and finishes every transition on the spot, so that pushes
// and pops complete before the call returns.

#include "navigation/Router.h"

namespace glyphora::testing {

class ImmediateRouteStage final : public RouteStage, public RouterDelegate {
public:
    void addRoute(Routable&) override {}
    void showRoute(Routable&) override {}
    void removeRoute(Routable&) override {}
    void pushTransition(Routable&, Routable&, PushTransitionSteps steps) override
    {
        steps.willHide();
        steps.willAppear();
        steps.finished();
    }
    void popTransition(Routable&, Routable&, PopTransitionSteps steps) override
    {
        steps.reveal();
        steps.willDisappear();
        steps.didDisappear();
        if (steps.finished)
            steps.finished();
    }
    void focus(Routable&) override {}
    void updateColors() override {}
    void routerDidChange(Routable&, RouteTransition) override {}
    RouteStage& routeStage() override { return *this; }
};

} // namespace glyphora::testing
