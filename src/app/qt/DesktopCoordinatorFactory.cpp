#include "app/qt/DesktopCoordinatorFactory.h"

#include "app/qt/RootPlaceholderRoute.h"
#include "ui/qt/Alerter.h"
#include "window/qt/MainWindow.h"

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
    }
    return mainWindow_;
}

std::shared_ptr<Router> DesktopCoordinatorFactory::makeRouter()
{
    if (!router_)
        router_ = std::make_shared<Router>();
    return router_;
}

std::shared_ptr<OverviewCoordinator> DesktopCoordinatorFactory::makeOverviewCoordinator(
    std::shared_ptr<Router> router, std::shared_ptr<MainStorage> storage, std::shared_ptr<FontDelegate> fontDelegate)
{
    auto made = CoordinatorFactory::makeOverviewCoordinator(std::move(router), std::move(storage),
                                                           std::move(fontDelegate));
    made->controller = std::make_shared<RootPlaceholderRoute>();
    return made;
}

} // namespace glyphora
