#pragma once
// The application's windows as the shell's decisions see them. Main thread only.

#include "window/WindowStates.h"

#include <vector>

namespace glyphora {

// Every top-level window, menus and tooltips left out.
std::vector<WindowState> applicationWindowStates();

// True when no window of the application is on screen (each is hidden or
// minimised): what the desktop shows as a hidden application.
bool applicationIsHidden();

// The diagnostic of a quit after the last window closed: logs the error
// "[EX2511] Unexpected last window closed" when the closing was unexpected
// (the application was hidden, or a normal window is still visible or
// minimised), else the debug line "[EX2511] Terminate last window closed",
// each followed by the windows and screens. It only logs.
void checkShouldTerminateAfterLastWindowClosed(bool applicationHidden);

} // namespace glyphora
