#pragma once
// The main window's Edit, View and Typography menus at work: the menus' items
// installed in the main menu, the main content's actions and the overview's
// layout actions attached to the window (so that they answer wherever the
// focus is in it), the size and tracking steps of the toolbar's sliders,
// the colour panel, and printing the top screen. The owner calls
// routeChanged() whenever the top screen changes, so that the View menu's
// first section and its shortcuts match the screen. Main thread only.

#include "preview/DisplayConfig.h"
#include "navigation/ViewAction.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QMainWindow;
class QAction;
class QMenu;

namespace glyphora {

class ActionRouter;
class ColorManager;
class MainContentActions;
class MainMenu;
class MainViewMenu;
class OverviewViewActions;
class PreviewChoices;
class TopScreenActions;
class PreviewColorPanel;
class Router;
class ThemeManager;
class ToolsBar;

class MainContentMenus {
public:
    // Every part outlives this object. Without a theme manager, Night Mode
    // and the colour items do nothing.
    struct Parts {
        QMainWindow& window;
        ActionRouter& actionRouter;
        MainMenu& menu;
        Router& router;
        ToolsBar& tools;
        std::shared_ptr<ThemeManager> themes;
    };

    explicit MainContentMenus(Parts parts);
    ~MainContentMenus();
    MainContentMenus(const MainContentMenus&) = delete;
    MainContentMenus& operator=(const MainContentMenus&) = delete;

    void routeChanged();

    MainContentActions& actions() const { return *actions_; }
    MainViewMenu& viewMenu() const { return *viewMenu_; }
    // The settings the View and Typography menus show: those of another
    // window of the program that answers them while it is active (set by
    // that window's owner; none: no such window is active), else the
    // toolbar's while the window shows; none while it is closed.
    std::optional<DisplayConfig> currentDisplayConfig() const;
    std::function<std::optional<DisplayConfig>()> activeWindowDisplayConfig;
    // Opens the preview colour chooser, as the View menu's item does; other
    // windows of the program that answer the View menu use it too.
    void showPreviewColors(const ActionSender& sender);
    // "Adjust Preview..." of a font menu: the preview options of the window
    // in front, as the View menu's item opens them, else the main window's.
    void showPreviewOptions();
    // The sample texts of the View menu and of the font menus.
    PreviewChoices& previewChoices() const { return *previewChoices_; }
    // File's New Tag and Clear Quick Collection: the main content's actions.
    QAction* newTagItem() const { return newTagItem_; }
    QAction* clearQuickCollectionItem() const { return clearQuickCollectionItem_; }

    // Edit's Cut, Copy, Paste and Delete: the content's actions.
    QMenu* editMenu() const;

private:
    void installFileItems();
    void installEditItems();

    Parts parts_;
    PreviewColorPanel* colorPanel_ = nullptr;
    QAction* newTagItem_ = nullptr;
    QAction* clearQuickCollectionItem_ = nullptr;
    std::shared_ptr<ColorManager> colors_;
    std::unique_ptr<MainContentActions> actions_;
    std::unique_ptr<OverviewViewActions> overviewActions_;
    // Before the View menu, which refers to it.
    std::unique_ptr<PreviewChoices> previewChoices_;
    std::unique_ptr<TopScreenActions> screenActions_;
    std::unique_ptr<MainViewMenu> viewMenu_;
    // Brings the View menu in line when another window comes to the front.
    QMetaObject::Connection focusFollower_;
    // Enables Edit's items as they apply just before their keys are matched.
    std::unique_ptr<QObject> editKeys_;
};

} // namespace glyphora
