#pragma once
// View and Typography menu items (navigation/ViewMenu.h) as QActions. An action
// keeps what its item carries in QAction::data() (an ItemValue), its check
// state in its checked flag, or, for the mixed state that Qt menus cannot
// show, in a dash icon. Choosing one sends its ViewAction through the
// action router with an ActionSender read from the action, and writes the
// sender's state back.
//
// Shortcuts: a shown item has its shortcut on its action. An alternate
// (shown in place of the item before it while Alt is held) and a hidden
// twin keep theirs on a QShortcut of the window, so that the key works
// whether the item shows or not. Main thread only.

#include "navigation/ViewMenu.h"

#include <QList>
#include <QMetaType>

#include <optional>

class QAction;
class QIcon;
class QMenu;
class QShortcut;
class QWidget;

Q_DECLARE_METATYPE(glyphora::ItemValue)

namespace glyphora {

class ActionRouter;

namespace viewactions {

// The actions of the items, owned by `owner` and added to no menu; an item
// with a submenu gets a new menu holding its children's actions.
// Alternates and hidden twins get their QShortcut on `shortcutWindow`
// (null: none), appended to `shortcuts`.
QList<QAction*> makeActions(const ViewMenuItems& items, QWidget& owner, ActionRouter& router,
                            QWidget* shortcutWindow, QList<QShortcut*>& shortcuts);
QAction* makeAction(const ViewMenuItem& item, QObject* parent, ActionRouter& router, QWidget* shortcutWindow,
                    QList<QShortcut*>& shortcuts);

std::optional<ViewAction> actionOf(const QAction& action);
// The chooser's number of a row (ViewMenuItem::choice); 0 for none.
int choiceOf(const QAction& action);
ItemValue valueOf(const QAction& action);
ItemState stateOf(const QAction& action);
void setState(QAction& action, ItemState state);
bool isAlternate(const QAction& action);
bool isHiddenTwin(const QAction& action);

// Sends the action's ViewAction with the action as sender; answers whether
// a responder ran it.
bool trigger(QAction& action, ActionRouter& router);

// Enables the menu's action items as the router validates them now.
void validate(QMenu& menu, ActionRouter& router);
// Enables every action item again (after the menu closed), so that their
// shortcuts reach the router, which validates before it runs anything.
void enableAll(QMenu& menu);
// Shows each alternate in place of the item before it while `altHeld`.
void showAlternates(QMenu& menu, bool altHeld);

// The icon of an item's image: the desktop theme's icon, or the program's own.
QIcon iconFor(const ViewMenuImage& image);
// The dash of the mixed state, in the theme's label colour.
QIcon mixedStateIcon();

} // namespace viewactions
} // namespace glyphora
