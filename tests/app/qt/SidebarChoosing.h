#pragma once
// A command of a sidebar row's context menu, chosen as the user chooses it:
// the row right-clicked, the menu's row that sends the command triggered.

#include "AppLibraryWorld.h"
#include "ui/menus/qt/MenuEntryRenderer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <functional>

#include <gtest/gtest.h>

namespace glyphora::testing {

inline void chooseInSidebar(AppLibraryWorld& world, const Tag& tag, const QString& command)
{
    SidebarOutlineView& outline = world.outline();
    ASSERT_TRUE(processEventsUntil([&] { return world.row(tag) >= 0; })) << tag.id();
    const QModelIndex index = outline.indexForRow(world.row(tag));
    outline.scrollTo(index);
    const QPoint point(40, outline.cellRect(index).center().y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, outline.viewport()->mapToGlobal(point));
    QApplication::sendEvent(outline.viewport(), &event);
    QMenu* menu = outline.openContextMenu();
    ASSERT_TRUE(menu);
    QAction* chosen = nullptr;
    std::function<void(QMenu&)> find = [&](QMenu& in) {
        for (QAction* action : in.actions()) {
            if (menuEntryAction(action) == command)
                chosen = action;
            else if (action->menu())
                find(*action->menu());
        }
    };
    find(*menu);
    ASSERT_TRUE(chosen) << command.toStdString();
    chosen->trigger();
    menu->close();
}

} // namespace glyphora::testing
