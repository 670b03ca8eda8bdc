#pragma once
// The settings popover of a text block: value rows for the block's size,
// line height (its points before the factor), tracking, paragraph spacing,
// first-line indent, columns, alignment and line wrapping, above the
// block's text. Every change re-renders the block at once and goes on the
// popover's own undo stack (Ctrl+Z inside the popover undoes it, never the
// window's edits); closing the popover ends the editing session (commit and
// save, once). Tab walks the rows and the text and, past either end, leaves
// the popover as Escape does.

#include "preview/TextBlockEditing.h"
#include "preview/TextBlockModel.h"
#include "ui/alerts/qt/ScopedUndoPopover.h"

#include <vector>


namespace glyphora {

class BoolEditor;
class NumericEditor;
class OptionsEditor;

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
    // The line height in points, shown before the line-height factor.
    QString lineHeightText() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refreshRows();

    std::unique_ptr<TextBlockEditing> editing_;
    TextBlockModel::FontMetrics metrics_;
    std::vector<NumericEditor*> numericRows_;
    NumericEditor* lineHeightRow_ = nullptr;
    OptionsEditor* columns_ = nullptr;
    OptionsEditor* align_ = nullptr;
    BoolEditor* lineBreak_ = nullptr;
};

} // namespace glyphora
