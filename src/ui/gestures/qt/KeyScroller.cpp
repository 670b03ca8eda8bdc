#include "ui/gestures/qt/KeyScroller.h"

#include <QKeyEvent>

namespace glyphora {

std::optional<NavigationKey> KeyScroller::navigationKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Up: return NavigationKey::up;
    case Qt::Key_Down: return NavigationKey::down;
    case Qt::Key_Left: return NavigationKey::left;
    case Qt::Key_Right: return NavigationKey::right;
    case Qt::Key_PageUp: return NavigationKey::pageUp;
    case Qt::Key_PageDown: return NavigationKey::pageDown;
    case Qt::Key_Home: return NavigationKey::home;
    case Qt::Key_End: return NavigationKey::end;
    default: return std::nullopt;
    }
}

bool KeyScroller::handle(const QKeyEvent& event, KeyScrollable& target)
{
    target_ = &target;
    hasHandledKeyEvent_ = false;
    if (const std::optional<NavigationKey> key = navigationKey(event.key())) {
        const Qt::KeyboardModifiers held = event.modifiers();
        NavigationModifiers modifiers;
        modifiers.shift = held.testFlag(Qt::ShiftModifier);
        modifiers.control = held.testFlag(Qt::ControlModifier);
        modifiers.alt = held.testFlag(Qt::AltModifier);
        // The keypad's arrows and Home/End are the same keys.
        modifiers.other = held.testFlag(Qt::MetaModifier);
        if (const std::optional<KeyScrollCommand> command = keyScrollCommand(*key, modifiers)) {
            hasHandledKeyEvent_ = true;
            doCommand(*command);
        }
    }
    const bool handled = hasHandledKeyEvent_;
    target_ = nullptr;
    return handled;
}

void KeyScroller::doCommand(KeyScrollCommand command)
{
    if (target_)
        perform(command, *target_);
}

} // namespace glyphora
