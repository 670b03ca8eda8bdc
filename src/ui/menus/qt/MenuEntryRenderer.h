#pragma once
// Menu entries (ui/menus/MenuEntry.h) as QMenu rows. A chosen row hands its
// entry to the perform callback. Headers are the bold rows of ui/qt/
// MenuHelpers. An alternate row is shown in place of the row before it
// while exactly its modifier keys are held, the way the desktop's menus have
// no alternates of their own. Mixed rows show a dash before the title.
// Symbols show through the icon theme, the program's images from its
// resources. Main thread.

#include "ui/menus/MenuEntry.h"

#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace glyphora {

using MenuEntryHandler = std::function<void(const MenuEntry& entry)>;

// Appends the entries (and their submenus) to the menu.
void addMenuEntries(QMenu& menu, const MenuEntries& entries, const MenuEntryHandler& perform);

// Switches rows of the menu (by index) between their two modes: a row made
// as an Alt alternate loses its alternate flag, or gets it back, and hides;
// any other row shows when hidden and hides when shown.
void toggleMenuRows(QMenu& menu, const std::vector<int>& rows);
// The command an action sends (its entry's action); empty for others.
QString menuEntryAction(const QAction* action);

// Shows the rows that stand for the modifiers held (and their alternates'
// primaries otherwise), in the menu and its submenus.
void showAlternates(QMenu& menu, Qt::KeyboardModifiers held);

} // namespace glyphora
