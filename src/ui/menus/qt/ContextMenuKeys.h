#pragma once
// The keys that ask for the context menu of what has the focus: the Menu key
// and Shift+F10. Some window systems also turn the Menu key into a context
// menu event of their own (QContextMenuEvent::Keyboard) before or instead of
// the key press; a view that handles both opens the menu once, since the
// open menu takes the keys that follow. Main thread only.

class QEvent;
class QKeyEvent;

namespace glyphora {

bool isContextMenuKey(const QKeyEvent& event);
// A context menu event that came from the keyboard, not from a pointer.
bool isKeyboardContextMenu(const QEvent& event);

} // namespace glyphora
