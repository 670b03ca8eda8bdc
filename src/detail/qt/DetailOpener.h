#pragma once
// Opens the detail pane of a font over the overview: makes the pane's
// coordinator over the font's family, pushes the pane on the router and
// keeps the coordinator while the pane is on the router. Main thread only.

#include "detail/DetailCoordinator.h"
#include "detail/DetailOpening.h"
#include "detail/qt/DetailTabFactories.h"

#include <memory>

namespace glyphora {

class DetailController;
class FontDelegate;
class MainStorage;
class Preferences;
class Router;

class DetailOpener final : public DetailOpening, public std::enable_shared_from_this<DetailOpener> {
public:
    struct Services {
        std::shared_ptr<Router> router;
        std::shared_ptr<MainStorage> storage;
        std::shared_ptr<FontDelegate> fontDelegate;
        std::shared_ptr<FontActing> fontActions;
        // Outlives the opener.
        Preferences* prefs = nullptr;
        DetailTabFactories tabs;
    };
    explicit DetailOpener(Services services) : services_(std::move(services)) {}

    void openDetail(const Request& request) override;

    // The coordinator of the pane on the router; none while none is open.
    const std::shared_ptr<DetailCoordinator>& current() const { return current_; }
    // Its pane.
    std::shared_ptr<DetailController> currentController() const;

private:
    Services services_;
    std::shared_ptr<DetailCoordinator> current_;
};

} // namespace glyphora
