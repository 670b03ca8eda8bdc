#include "ui/alerts/qt/ScopedUndoPopover.h"

#include "ui/base/qt/UiText.h"

#include <QAction>
#include <QUndoStack>

namespace glyphora {

ScopedUndoPopover::ScopedUndoPopover(QWidget* parent)
    : PopupFrame(parent), undoStack_(new QUndoStack(this)),
      undo_(undoStack_->createUndoAction(this, uiText("popover.undo", "Undo", "Undo an edit made in a popover"))),
      redo_(undoStack_->createRedoAction(this, uiText("popover.redo", "Redo", "Redo an edit made in a popover")))
{
    setFrameShape(QFrame::StyledPanel);
    undo_->setShortcut(QKeySequence::Undo);
    redo_->setShortcut(QKeySequence::Redo);
    // Only while focus is inside the popover, so that the window's own undo
    // keeps its keys elsewhere.
    undo_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    redo_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(undo_);
    addAction(redo_);
}

} // namespace glyphora
