#include "app/qt/DesktopCoordinatorFactory.h"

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
        mainWindow_ = std::make_shared<ShellMainWindow>();
        mainWindow_->setQuitHandler(quit_);
    }
    return mainWindow_;
}

} // namespace glyphora
