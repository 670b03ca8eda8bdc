#pragma once
// A screen of the navigation stack that shows one of the detail's tabs on
// request: the detail screen. The scripted interface driver switches the
// tab of the screen on top through it. Main thread only.

#include "window/FontListDelegate.h"

namespace glyphora {

class DetailTabShowing {
public:
    virtual ~DetailTabShowing() = default;
    virtual void showContent(DetailTab tab) = 0;
};

} // namespace glyphora
