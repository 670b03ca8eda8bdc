#pragma once
// Keyboard scrolling for a view's key handling: handle() turns a key press
// into one of the twenty navigation commands (ui/gestures/KeyScrolling.h) and that
// into a move of the given KeyScrollable. It answers whether the key was
// consumed; a key bound to no command (letters, Return) is not, and the
// caller passes it on (to type-to-select, to its base class). A key counts as
// consumed as soon as it names a command, even when the target then does
// nothing with it. Main thread only.

#include "ui/gestures/KeyScrolling.h"

#include <optional>

class QKeyEvent;

namespace glyphora {

class KeyScroller {
public:
    bool handle(const QKeyEvent& event, KeyScrollable& target);

    // Performs the command on the target of the running handle() call; does
    // nothing outside one.
    void doCommand(KeyScrollCommand command);

    bool hasHandledKeyEvent() const { return hasHandledKeyEvent_; }

    // The navigation key of a Qt key code; none for any other key.
    static std::optional<NavigationKey> navigationKey(int qtKey);

private:
    KeyScrollable* target_ = nullptr;  // set only during handle()
    bool hasHandledKeyEvent_ = false;
};

} // namespace glyphora
