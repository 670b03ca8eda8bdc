#pragma once
// The root screen of the main content area until the font overview takes its
// place: an empty pane over the route's container, titled with the program's
// name. Main thread only.

#include "ui/qt/ContainerView.h"
#include "window/Routable.h"
#include "window/qt/RoutableView.h"

namespace glyphora {

class RootPlaceholderRoute final : public ContainerView, public Routable, public RoutableView {
public:
    RootPlaceholderRoute();

    std::string routeName() const override { return {}; }
    std::string title() const override { return "Glyphora"; }
    void routeDidChange(const RouteEvent&) override {}
    QWidget* view() override { return this; }
};

} // namespace glyphora
