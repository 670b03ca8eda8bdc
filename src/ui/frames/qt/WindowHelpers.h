#pragma once
// Window helpers: a shake that signals a refused input, a debug listing of
// the focus chain (the focused widget and its parents up to the window), and
// Escape closing a window of the program's own. Main thread only.

class QPropertyAnimation;
class QWidget;

namespace glyphora {

// Moves the window left and right `count` times by its width × vigour over
// `duration` seconds and leaves it where it was. Returns the running
// animation; none where the window system does not let programs move
// windows (Wayland), for a count below 1, or for a window that is not a
// top-level window.
QPropertyAnimation* shakeWindow(QWidget& window, int count = 3, double vigour = 0.03, double duration = 0.4);

// Whether the window system lets a program move its windows.
bool windowSystemAllowsMoves();

// Logs at debug level a header line, then one line per widget from the
// window's focus widget (the window itself when none has the focus) up
// through its parents: its class, its object name (Nil when it has none).
void logResponderChain(QWidget& window);

// Escape closes the window once no widget inside it took the key (a field
// ending its edit, a popup closing keep theirs).
void closeOnEscape(QWidget& window);
// The same for a widget inside a window that would take Escape for itself
// (an embedded dialog rejects, which hides it alone): its Escape, and any
// Escape its children let through, closes its window.
void closeOnEscapeFrom(QWidget& inner);

} // namespace glyphora
