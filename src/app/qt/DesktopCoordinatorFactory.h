#pragma once
// The coordinator's factory on the desktop: alerts as message boxes on the
// window each member belongs to, and the main window.

#include "app/CoordinatorFactory.h"
#include "app/qt/ShellMainWindow.h"

#include <functional>

#include <memory>

namespace glyphora {

class ThemeManager;

class DesktopCoordinatorFactory final : public CoordinatorFactory {
public:
    std::shared_ptr<Alerting> makeAlerter(AlertWindow window) override;
    // Made once; later calls return the same window.
    std::shared_ptr<MainWindowPresenting> makeMainWindow() override;
    // The one router of the main window's content; later calls return it.
    std::shared_ptr<Router> makeRouter() override;
    // The font overview over the library, shown by the router's root screen.
    std::shared_ptr<OverviewMember> makeOverviewCoordinator(std::shared_ptr<Router> router,
                                                                 std::shared_ptr<MainStorage> storage,
                                                                 std::shared_ptr<FontDelegate> fontDelegate) override;

    const std::shared_ptr<ShellMainWindow>& mainWindow() const { return mainWindow_; }
    // The program's theme manager: the main window follows its changes.
    void setThemeManager(std::shared_ptr<ThemeManager> manager) { themeManager_ = std::move(manager); }
    // Where the window's Quit goes (the life cycle's quit request).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

private:
    std::shared_ptr<Router> router_;
    std::shared_ptr<ShellMainWindow> mainWindow_;
    std::function<void()> quit_;
    std::shared_ptr<ThemeManager> themeManager_;
};

} // namespace glyphora
