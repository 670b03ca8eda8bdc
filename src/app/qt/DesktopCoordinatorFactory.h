#pragma once
// The coordinator's factory on the desktop: alerts as message boxes on the
// window each member belongs to, and the main window.

#include "app/CoordinatorFactory.h"
#include "app/qt/PlaceholderWindow.h"

#include <memory>

namespace glyphora {

class DesktopCoordinatorFactory final : public CoordinatorFactory {
public:
    std::shared_ptr<Alerting> makeAlerter(AlertWindow window) override;
    // Made once; later calls return the same window.
    std::shared_ptr<MainWindowPresenting> makeMainWindow() override;

    const std::shared_ptr<PlaceholderWindow>& mainWindow() const { return mainWindow_; }

private:
    std::shared_ptr<PlaceholderWindow> mainWindow_;
};

} // namespace glyphora
