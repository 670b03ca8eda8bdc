#include "ui/menus/qt/ContextMenuKeys.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace glyphora {

bool isContextMenuKey(const QKeyEvent& event)
{
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool isKeyboardContextMenu(const QEvent& event)
{
    return event.type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
}

} // namespace glyphora
