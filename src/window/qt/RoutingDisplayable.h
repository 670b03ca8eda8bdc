#pragma once
// Where the main content area shows the back button and the title of its top
// screen: the main window's title strip (TitlebarManager). Main thread only.

#include <functional>

namespace glyphora {

class TitleItem;

class RoutingDisplayable {
public:
    virtual ~RoutingDisplayable() = default;
    // A handler shows the back button and runs when it is pressed; none hides it.
    virtual void setOnBack(std::function<void()> handler) = 0;
    virtual TitleItem& titleItem() = 0;
};

} // namespace glyphora
