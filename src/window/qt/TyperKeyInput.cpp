#include "window/qt/TyperKeyInput.h"

#include "ui/qt/QtConversions.h"

#include <QKeyEvent>

namespace glyphora {

SequentialTyper::KeyInput typerKeyInput(const QKeyEvent& event)
{
    return SequentialTyper::KeyInput{toUtf8(event.text()), event.modifiers().testFlag(Qt::AltModifier)};
}

} // namespace glyphora
