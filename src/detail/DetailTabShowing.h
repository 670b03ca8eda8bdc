#pragma once
// A screen of the navigation stack that shows one of the detail's tabs on
// request: the detail screen. The scripted interface driver switches the
// tab of the screen on top through it. Main thread only.

#include "lists/FontListDelegate.h"

#include <optional>

namespace glyphora {

class DetailTabShowing {
public:
    virtual ~DetailTabShowing() = default;
    virtual void showContent(DetailTab tab) = 0;
    // The tab on screen; none before the first is shown.
    virtual std::optional<DetailTab> shownContent() const { return std::nullopt; }
};

} // namespace glyphora
