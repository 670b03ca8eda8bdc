#pragma once
// Menus made from descriptors (foundation/MenuDescriptor.h) on QMenu and QAction.
// Plain rows are plain actions; a header (bold, with an optional count
// badge), a row with a secondary suffix or with icons after its title is a
// QWidgetAction whose row widget draws those parts. Every action carries its
// descriptor's data (QAction::data() as a string) and keeps the descriptor
// readable through descriptorOf(). Main thread.

#include "foundation/MenuDescriptor.h"

#include <QList>
#include <QPoint>

#include <optional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace glyphora::menus {

// The action of one descriptor, owned by `parent`. A separator descriptor
// gives a separator action.
QAction* makeAction(const MenuItemDescriptor& item, QObject* parent);
// Appends the rows to the menu.
void addItems(QMenu& menu, const MenuItems& items);
// Inserts the actions in their order at the index (clamped to the end).
void insertItems(QMenu& menu, const QList<QAction*>& actions, int index);
// Appends the groups, a separator before every group but the first, also
// before an empty one.
void addItemGroups(QMenu& menu, const QList<QList<QAction*>>& groups);
// Shows the menu with `positioning` (may be null) under the point (in the
// view's coordinates; screen coordinates without a view) and waits: answers
// the chosen action, or null when the menu closed without a choice (Escape,
// a click elsewhere).
QAction* popUp(QMenu& menu, QAction* positioning, const QPoint& at, QWidget* in);

// Lets a menu taller than its screen scroll in one column with arrows at its
// ends, where the style would otherwise spread it over columns as wide as the
// screen (a long list of languages, say).
void scrollWhenTall(QMenu& menu);

// The descriptor an action was made from; none for an action made otherwise.
std::optional<MenuItemDescriptor> descriptorOf(const QAction* action);
// The rows of a menu as descriptors, in order (separators included).
MenuItems describe(const QMenu& menu);

} // namespace glyphora::menus
