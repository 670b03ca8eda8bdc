#include "app/qt/ShellMainWindow.h"

#include "app/qt/PlaceholderWindow.h"

#include "window/qt/ActionRouter.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitlebarManager.h"


namespace glyphora {

ShellMainWindow::ShellMainWindow()
    : window_(std::make_unique<MainWindow>()),
      router_(std::make_unique<ActionRouter>(*window_)),
      menu_(std::make_unique<MainMenu>(*window_, *router_)),
      titlebar_(std::make_unique<TitlebarManager>(*window_))
{
    window_->setWindowTitle(QStringLiteral("Glyphora"));
    titlebar_->setTitle(QStringLiteral("Glyphora"));
    router_->setApplicationResponder(this);
}

ShellMainWindow::~ShellMainWindow()
{
    router_->setApplicationResponder(nullptr);
}

void ShellMainWindow::setQuitHandler(std::function<void()> quit)
{
    quit_ = quit;
    menu_->setQuitHandler(std::move(quit));
}

void ShellMainWindow::setContentSize(int width, int height)
{
    window_->resize(width, height);
}

void ShellMainWindow::center()
{
    centreOnScreen(*window_);
}

void ShellMainWindow::setFrameAutosaveName(const std::string&)
{
    // The window keeps its frame under its own name ("MainWindow") and
    // restores it when it first shows.
}

void ShellMainWindow::showWindow()
{
    if (window_->isMinimized())
        window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool ShellMainWindow::handlesCommand(MenuCommand command) const
{
    return command == MenuCommand::quit || command == MenuCommand::showMainWindow;
}

bool ShellMainWindow::validateCommand(MenuCommand command) const
{
    return command != MenuCommand::quit || static_cast<bool>(quit_);
}

void ShellMainWindow::performCommand(MenuCommand command)
{
    if (command == MenuCommand::quit && quit_)
        quit_();
    else if (command == MenuCommand::showMainWindow)
        showWindow();
}

} // namespace glyphora
