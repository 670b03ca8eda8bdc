#pragma once
// The settings popover of a text block: a Qt::Popup frame with the block's
// size, line height, tracking, paragraph spacing, first-line indent, columns
// and alignment. Every change re-renders the block at once and goes on the
// popover's own undo stack; closing the popover ends the editing session
// (commit and save, once).

#include "preview/TextBlockEditing.h"
#include "preview/TextBlockModel.h"

#include <QFrame>

class QLabel;
class QUndoStack;

namespace glyphora {

class TextBlockPopover : public QFrame {
    Q_OBJECT
public:
    // `metrics` are the block font's, per point of size (for the line height
    // in points shown before the line-height factor).
    TextBlockPopover(std::unique_ptr<TextBlockEditing> editing, QWidget* parent = nullptr,
                     TextBlockModel::FontMetrics metrics = {});
    ~TextBlockPopover() override;

    QUndoStack& undoStack() { return *undo_; }
    TextBlockEditing& editing() { return *editing_; }
    // Sets one numeric setting by its field name ("size", "lineHeight", ...)
    // as the controls do.
    void setValue(const QString& field, double value);
    // The line height in points as the line-height row shows it.
    QString lineHeightText() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refreshLineHeight();

    std::unique_ptr<TextBlockEditing> editing_;
    QUndoStack* undo_;
    TextBlockModel::FontMetrics metrics_;
    QLabel* lineHeightLabel_ = nullptr;
};

} // namespace glyphora
