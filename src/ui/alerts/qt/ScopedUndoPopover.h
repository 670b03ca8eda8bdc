#pragma once
// A popover for an inspector with an undo stack of its own: undo and redo of
// the edits made in it (Ctrl+Z, Ctrl+Shift+Z while focus is inside) stay in
// the popover and never reach the window's undo stack. The stack lives as
// long as the popover. The keyboard leaves it as any popup frame
// (ui/alerts/qt/PopupFrame). Main thread only.

#include "ui/alerts/qt/PopupFrame.h"

class QAction;
class QUndoStack;

namespace glyphora {

class ScopedUndoPopover : public PopupFrame {
    Q_OBJECT
public:
    explicit ScopedUndoPopover(QWidget* parent = nullptr);

    QUndoStack* undoStack() const { return undoStack_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

private:
    QUndoStack* undoStack_;
    QAction* undo_;
    QAction* redo_;
};

} // namespace glyphora
