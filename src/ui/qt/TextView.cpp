#include "ui/qt/TextView.h"

namespace glyphora {

// The placeholder is QPlainTextEdit's own (setPlaceholderText), drawn only
// while the document is empty.
TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) {}

void TextView::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
    if (onBecomeFirstResponder)
        onBecomeFirstResponder();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
    if (onResignFirstResponder)
        onResignFirstResponder();
}

} // namespace glyphora
