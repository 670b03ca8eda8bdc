#pragma once
// The main menu, built on the main window's menu bar from mainMenuLayout().
// Menus and items carry their tags and are found by them. A command item
// sends its command through the action router; each time a menu opens, its
// command items are enabled as the router's chain validates them. Between
// openings the items stay enabled so that their shortcuts reach the router,
// which validates again before it runs anything. Quit goes to the quit
// handler that the application gives. F10 and Alt open the bar
// (ui/menus/qt/MenuBarKeys), and every menu and item has a letter of its own
// (ui/menus/qt/MenuAccessKeys). Main thread only.

#include "window/MenuCommand.h"

#include <QObject>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

namespace glyphora {

class ActionRouter;

class MainMenu : public QObject {
    Q_OBJECT
public:
    // `window` and `router` outlive the menu.
    MainMenu(QMainWindow& window, ActionRouter& router);

    // Receives Quit (menu item and shortcut); without one Quit is disabled.
    void setQuitHandler(std::function<void()> handler);

    // The menu of the menu bar with the tag, or null.
    QMenu* menuWithTag(int tag) const;
    // The item with `itemTag` in that menu, or null.
    QAction* itemWithTag(int menuTag, int itemTag) const;
    // The item that sends the command, or null.
    QAction* itemFor(MenuCommand command) const;

    // Enables the menu's command items as the router validates them now, and
    // checks the switches (Full Screen) that are on.
    void validate(QMenu& menu);

    static int tagOf(const QAction& action);
    // Whether the item sends a command of the main menu (validated here, not
    // by the View menu's own items).
    static bool isCommandItem(const QAction& action);

private:
    void build();
    void trigger(QAction& action);

    QMainWindow& window_;
    ActionRouter& router_;
    std::function<void()> quitHandler_;
};

} // namespace glyphora
