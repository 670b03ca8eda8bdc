#pragma once
// The main menu as data: its menus, their items, each with the tag that
// other components find it by. Components of the program look items up by
// tag and add their own (the import sources go under File's item 1, the view
// and typography items at the top of View and Typography, the source list
// under View's item 3, the edit items into Edit). An item without a command is the place of a submenu
// that a later component fills; until then it shows disabled.

#include "window/MenuCommand.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct MenuTags {
    // The menus, as items of the menu bar.
    static constexpr int applicationMenu = 100;
    static constexpr int fileMenu = 1000;
    static constexpr int editMenu = 2000;
    static constexpr int viewMenu = 3000;
    static constexpr int typographyMenu = 12000;
    static constexpr int windowMenu = 13000;
    static constexpr int helpMenu = 14000;
    // Items, each unique within its menu.
    static constexpr int checkForUpdates = 1;   // application menu; hidden until the updater runs
    static constexpr int settings = 3;          // application menu
    static constexpr int importSources = 1;     // File: the import sources submenu
    static constexpr int exportMenu = 7;        // File: the export submenu
    static constexpr int viewSource = 3;        // View: the source list submenu
};

// A title's English text marks its access key with "&" (Alt and the letter
// open a menu of the bar; the letter alone chooses an item of an open menu),
// unique within its menu; "&&" is an ampersand.
struct MenuText {
    std::string key;
    std::string english;
    std::string comment;
};

struct MenuItemLayout {
    // 0 for a separator.
    int tag = 0;
    MenuText title;
    std::optional<MenuCommand> command;
    // Qt's portable key text ("Ctrl+Q"), or empty.
    std::string shortcut;
    bool initiallyHidden = false;

    bool isSeparator() const { return tag == 0; }
};

struct MenuLayout {
    int tag = 0;
    MenuText title;
    std::vector<MenuItemLayout> items;
};

// The menus in menu-bar order: application, File, Edit, View, Typography,
// Window, Help. Edit's items are the content's (cut, copy, paste, delete),
// which the content menus put in.
const std::vector<MenuLayout>& mainMenuLayout();

// The menu with the tag, or null.
const MenuLayout* menuWithTag(int tag);

} // namespace glyphora
