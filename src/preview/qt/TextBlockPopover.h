#pragma once
// The settings popover of a text block: a popover with the block's size,
// line height, tracking, paragraph spacing, first-line indent, columns and
// alignment. Every change re-renders the block at once and goes on the
// popover's own undo stack (Ctrl+Z inside the popover undoes it, never the
// window's edits); closing the popover ends the editing session (commit and
// save, once).

#include "preview/TextBlockEditing.h"
#include "preview/TextBlockModel.h"
#include "ui/qt/ScopedUndoPopover.h"

class QLabel;

namespace glyphora {

class TextBlockPopover : public ScopedUndoPopover {
    Q_OBJECT
public:
    // `metrics` are the block font's, per point of size (for the line height
    // in points shown before the line-height factor).
    TextBlockPopover(std::unique_ptr<TextBlockEditing> editing, QWidget* parent = nullptr,
                     TextBlockModel::FontMetrics metrics = {});
    ~TextBlockPopover() override;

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
    TextBlockModel::FontMetrics metrics_;
    QLabel* lineHeightLabel_ = nullptr;
};

} // namespace glyphora
