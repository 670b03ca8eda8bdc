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
    // The windows go now: the teardown after the loop ends (the store's last
    // connection folding its log into the file, the threads' ends) takes
    // its time out of the user's sight.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->hide();
    QCoreApplication::quit();
}

} // namespace glyphora
