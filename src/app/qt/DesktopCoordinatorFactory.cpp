#include "app/qt/DesktopCoordinatorFactory.h"

#include "app/ActivatorFontActions.h"
#include "app/qt/OverviewRoute.h"
#include "ui/ThemeManager.h"
#include "ui/qt/Alerter.h"
#include "window/qt/MainWindow.h"
#include "window/qt/OverviewViewFactory.h"

#include <QApplication>
#include <QMainWindow>

namespace glyphora {

std::shared_ptr<Alerting> DesktopCoordinatorFactory::makeAlerter(AlertWindow window)
{
    switch (window) {
    case AlertWindow::mainWindow: {
        // The factory outlives the coordinator and so every alerter it made.
        return std::make_shared<Alerter>([this]() -> QWidget* {
            return mainWindow_ ? static_cast<QWidget*>(mainWindow_->widget()) : nullptr;
        });
    }
    case AlertWindow::keyWindow:
        return std::make_shared<Alerter>([] { return QApplication::activeWindow(); });
    case AlertWindow::duplicateFinder:
    case AlertWindow::familyEditor:
    case AlertWindow::pairingStudio:
        // Their windows come with them; until then their alerts are application-modal.
        break;
    }
    return std::make_shared<Alerter>(nullptr);
}

std::shared_ptr<MainWindowPresenting> DesktopCoordinatorFactory::makeMainWindow()
{
    if (!mainWindow_) {
        mainWindow_ = std::make_shared<ShellMainWindow>(makeRouter());
        mainWindow_->setQuitHandler(quit_);
        if (themeManager_) {
            std::weak_ptr<ShellMainWindow> weak = mainWindow_;
            themeManager_->subscribe([weak](const DisplayTheme& theme) {
                if (auto window = weak.lock())
                    window->applyTheme(theme);
            });
        }
    }
    return mainWindow_;
}

std::shared_ptr<Router> DesktopCoordinatorFactory::makeRouter()
{
    if (!router_)
        router_ = std::make_shared<Router>();
    return router_;
}

std::shared_ptr<OverviewMember> DesktopCoordinatorFactory::makeOverviewCoordinator(
    std::shared_ptr<Router> router, std::shared_ptr<MainStorage> storage, std::shared_ptr<FontDelegate> fontDelegate)
{
    auto route = std::make_shared<OverviewRoute>(router);
    Preferences& prefs = Preferences::shared();
    std::shared_ptr<Alerting> alerter = fontDelegate ? fontDelegate->alerter() : nullptr;
    // The activation order tells protected system fonts as the registrar does.
    OverviewLoader::SystemFileTest isSystemFile;
    if (fontDelegate && fontDelegate->activator())
        isSystemFile = [registrar = fontDelegate->activator()->registrar()](const std::filesystem::path& file) {
            return registrar->isProtected(file);
        };
    OverviewCoordinator::Services services{
        route,
        storage,
        std::move(alerter),
        std::make_shared<OverviewViewFactory>(prefs, storage),
        // The detail screen comes later: until then a font opens nothing.
        nullptr,
        OverviewLoader::libraryLoaders(storage, OverviewLoader::librarySources(storage, std::move(isSystemFile))),
        &prefs,
        fontDelegate && fontDelegate->activator() ? std::make_shared<ActivatorFontActions>(fontDelegate->activator())
                                                  : nullptr};
    auto overview = OverviewCoordinator::make(std::move(services));
    route->setOverview(overview);
    route->show(overview->controller());

    auto made = CoordinatorFactory::makeOverviewCoordinator(std::move(router), std::move(storage),
                                                           std::move(fontDelegate));
    made->controller = route;
    made->overview = std::move(overview);
    return made;
}

} // namespace glyphora
