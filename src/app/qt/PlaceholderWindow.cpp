#include "app/qt/PlaceholderWindow.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace glyphora {

PlaceholderWindow::PlaceholderWindow(const QString& title) : window_(std::make_unique<QMainWindow>())
{
    window_->setWindowTitle(title);
}

PlaceholderWindow::~PlaceholderWindow() = default;

void PlaceholderWindow::setContentSize(int width, int height)
{
    window_->resize(width, height);
}

void centreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void PlaceholderWindow::center()
{
    centreOnScreen(*window_);
}

void PlaceholderWindow::setFrameAutosaveName(const std::string& name)
{
    // Saving and restoring the frame comes with the real main window.
    autosaveName_ = name;
}

void PlaceholderWindow::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace glyphora
