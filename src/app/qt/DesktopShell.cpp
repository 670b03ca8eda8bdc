#include "app/qt/DesktopShell.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

namespace glyphora {

DesktopShell::DesktopShell(std::function<void()> setupStatusItem) : setupStatusItem_(std::move(setupStatusItem)) {}

bool DesktopShell::isSystemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void DesktopShell::setupStatusItem()
{
    if (setupStatusItem_)
        setupStatusItem_();
}

bool DesktopShell::isHidden() const
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized())
            return false;
    return true;
}

void DesktopShell::terminate()
{
    QCoreApplication::quit();
}

} // namespace glyphora
