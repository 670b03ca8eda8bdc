#pragma once
// The program's main window as the coordinator drives it: the window with
// its menu bar, action router and title strip. The application's own
// commands end the router's chain here.

#include "app/MainWindowPresenting.h"
#include "window/ActionRouting.h"

#include <functional>
#include <memory>
#include <string>

namespace glyphora {

class ActionRouter;
class MainMenu;
class MainWindow;
class TitlebarManager;

class ShellMainWindow final : public MainWindowPresenting, public CommandResponder {
public:
    ShellMainWindow();
    ~ShellMainWindow() override;

    // Where the menu's Quit goes; until set, Quit is refused.
    void setQuitHandler(std::function<void()> quit);

    void setContentSize(int width, int height) override;
    void center() override;
    void setFrameAutosaveName(const std::string& name) override;
    void showWindow() override;

    bool handlesCommand(MenuCommand command) const override;
    bool validateCommand(MenuCommand command) const override;
    void performCommand(MenuCommand command) override;

    MainWindow* widget() const { return window_.get(); }
    MainMenu& menu() const { return *menu_; }
    ActionRouter& router() const { return *router_; }
    TitlebarManager& titlebar() const { return *titlebar_; }

private:
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ActionRouter> router_;
    std::unique_ptr<MainMenu> menu_;
    std::unique_ptr<TitlebarManager> titlebar_;
    std::function<void()> quit_;
};

} // namespace glyphora
