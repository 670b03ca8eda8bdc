#pragma once
// How the font overview opens the detail screen of a font over itself: the
// overview coordinator asks through this interface, and the detail pane's
// opener answers it, so that the overview needs nothing of the pane's views.
// Main thread only.

#include "library/Container.h"
#include "library/FontItem.h"
#include "lists/FontListDelegate.h"
#include "lists/OverviewControlling.h"

#include <memory>
#include <optional>

namespace glyphora {

// Opens the detail screen of a font over the overview.
class DetailOpening {
public:
    struct Request {
        FontItem item;
        std::shared_ptr<OverviewCell> cell;
        std::optional<DetailTab> tab;
        // The font's fonts in the current ordering.
        std::shared_ptr<Container> container;
    };
    virtual ~DetailOpening() = default;
    virtual void openDetail(const Request& request) = 0;
};

} // namespace glyphora
