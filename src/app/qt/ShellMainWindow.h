#pragma once
// The program's main window as the coordinator drives it: the window with
// its menu bar, action router and title strip, and its content: the split
// view with the sidebar pane and the main content area, whose navigation
// stack is the coordinator's router. The application's own commands end the
// action router's chain here.

#include "window/MainWindowPresenting.h"
#include "ui/theme/DisplayTheme.h"
#include "base/notify/NotificationCenter.h"
#include "window/ActionRouting.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class ActionRouter;
class ContainerView;
class MainContentMenus;
class MainMenu;
class MainViewController;
class MainWindow;
class MainWindowController;
class PreviewOptionsOverlay;
class Router;
class SplitViewController;
class ThemeManager;
class TitlebarManager;
class ToolsBar;

class ShellMainWindow final : public MainWindowPresenting, public CommandResponder {
public:
    // The main content area becomes the router's delegate. `themes`: the
    // program's theme manager, which the View menu's colours act on; none
    // takes the application's.
    explicit ShellMainWindow(std::shared_ptr<Router> router, std::shared_ptr<ThemeManager> themes = nullptr);
    ~ShellMainWindow() override;

    // Where the menu's Quit goes; until set, Quit is refused.
    void setQuitHandler(std::function<void()> quit);
    // What an application command (Settings…, Manage Families, Find
    // Duplicates …) opens; its item stays disabled until one is set.
    void setCommandHandler(MenuCommand command, std::function<void()> perform);

    void setContentSize(int width, int height) override;
    void center() override;
    void setFrameAutosaveName(const std::string& name) override;
    void showWindow() override;

    // The interface theme changed: the content area, its toolbar and the
    // screen on top take the new colours, the previews the new display theme.
    void applyTheme(const DisplayTheme& theme);

    bool handlesCommand(MenuCommand command) const override;
    bool validateCommand(MenuCommand command) const override;
    void performCommand(MenuCommand command) override;

    MainWindow* widget() const;
    MainMenu& menu() const { return *menu_; }
    ActionRouter& router() const { return *router_; }
    TitlebarManager& titlebar() const;
    MainWindowController& windowController() const { return *controller_; }
    MainViewController& mainView() const { return *mainView_; }
    SplitViewController& splitViewController() const { return *split_; }
    ContainerView& sidebarPane() const { return *sidebarPane_; }
    // The toolbar of the main content area.
    ToolsBar& tools() const { return *tools_; }
    // The preview options panel of the main content area.
    PreviewOptionsOverlay& previewOptions() const { return *previewOptions_; }
    // The View and Typography menus and the main content's actions.
    MainContentMenus& contentMenus() const { return *contentMenus_; }

private:
    std::unique_ptr<MainWindowController> controller_;
    std::unique_ptr<ActionRouter> router_;
    std::unique_ptr<MainMenu> menu_;
    // Owned by the split view from the start.
    ContainerView* sidebarPane_;
    MainViewController* mainView_;
    // Owned by the main content area.
    ToolsBar* tools_ = nullptr;
    std::unique_ptr<SplitViewController> split_;
    std::unique_ptr<PreviewOptionsOverlay> previewOptions_;
    std::unique_ptr<MainContentMenus> contentMenus_;
    std::vector<NotificationCenter::Token> sidebarObservers_;
    std::function<void()> quit_;
    std::map<MenuCommand, std::function<void()>> commandHandlers_;
};

} // namespace glyphora
