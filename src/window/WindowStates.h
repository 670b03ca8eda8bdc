#pragma once
// What the program's windows look like at one moment, for two decisions and
// one log line: whether the application counts as hidden (no window on
// screen), whether the closing of the last window was unexpected, and the
// state that the diagnostic of that closing writes to the log.

#include "foundation/LogItem.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct WindowState {
    // The window's identifier (its object name), or a description of it.
    std::string identifier;
    bool visible = false;
    bool minimized = false;
    // A tool window (a colour chooser, a floating panel).
    bool isPanel = false;
    // A window that stays above everything else, as panels and docks do.
    bool isStatusLevel = false;
    // The name of its screen, none when it is on no screen.
    std::optional<std::string> screenName;
};

// Hidden: no window is on screen, each one being hidden or minimised.
bool isApplicationHidden(const std::vector<WindowState>& windows);

// The closing of the last window is unexpected when the application was
// hidden, or when a normal window (not a panel, not status level) is still
// visible or minimised.
bool isLastWindowCloseUnexpected(bool applicationHidden, const std::vector<WindowState>& windows);

// "id vis:true min:false screen:name", "-" for no screen.
std::string describeWindow(const WindowState& window);

// The items the diagnostic logs after its text: "hid:" with the hidden flag,
// "screens: " with the screens' names, and the descriptions of the windows
// that are not panels, in order.
LogItems describeApplicationState(bool applicationHidden, const std::vector<std::string>& screenNames,
                                  const std::vector<WindowState>& windows);

} // namespace glyphora
