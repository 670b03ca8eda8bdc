#pragma once
// The overview coordinator's views on the desktop: the grid and list
// overview controllers and preview cells made apart from the grid.
// Main thread only.

#include "library/MainStorage.h"
#include "window/OverviewCoordinator.h"

#include <memory>

namespace glyphora {

class OverviewViewFactory final : public OverviewViews {
public:
    // `prefs` outlives the factory and what it makes.
    OverviewViewFactory(Preferences& prefs, std::shared_ptr<MainStorage> storage);

    std::shared_ptr<OverviewControlling> makeTableController(OverviewDelegate& delegate) override;
    std::shared_ptr<OverviewControlling> makeGridController(OverviewDelegate& delegate) override;
    std::shared_ptr<OverviewCell> makeDetachedCell(const DetachedCellSpec& spec) override;

private:
    Preferences& prefs_;
    std::shared_ptr<MainStorage> storage_;
};

} // namespace glyphora
