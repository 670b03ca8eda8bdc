#include "ui/controls/qt/TextView.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/Skinnable.h"

namespace glyphora {

// The placeholder is QPlainTextEdit's own (setPlaceholderText), drawn only
// while the document is empty, in the palette's placeholder colour: the
// theme's, else it would stay the desktop's and vanish on a dark theme.
TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) { applyPlaceholderColor(); }

bool TextView::event(QEvent* event)
{
    if (isThemeChange(event))
        applyPlaceholderColor();
    return QPlainTextEdit::event(event);
}

void TextView::applyPlaceholderColor()
{
    const QColor color = toQColor(Theme::current().TextFieldPlaceholder);
    if (palette().color(QPalette::PlaceholderText) == color)
        return;
    QPalette themed = palette();
    themed.setColor(QPalette::PlaceholderText, color);
    setPalette(themed);
}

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
