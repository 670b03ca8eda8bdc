#pragma once
// What the duplicates window asks of the font actions: the removal (forget
// or Move to Trash) and, for a copy's context menu, the font's info submenu
// and its two pathname rows. The program's font delegate answers it.

#include "families/DuplicateWindowState.h"
#include "storage/ManagedFont.h"

#include <QList>

class QAction;
class QMenu;
class QWidget;

namespace glyphora {

class DuplicateHandler : public DuplicateRemoving {
public:
    // A new menu owned by `parent`; none when there is nothing to show.
    virtual QMenu* infoMenu(const ManagedFont& font, QWidget* parent) = 0;
    // The copy-pathname and reveal rows, owned by `parent`.
    virtual QList<QAction*> pathnameItems(const ManagedFont& font, QWidget* parent) = 0;
};

} // namespace glyphora
