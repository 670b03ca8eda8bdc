#pragma once
// Whether closing the program's last window ends the program. Every quit
// that the user asks for goes through the coordinator's clean-up; this rule
// only decides the quit that a last closed window would start.

namespace glyphora {

struct LastWindowState {
    // Held while a switch to the regular mode is pending: closing a window
    // then must not end the program.
    int terminationPrevention = 0;
    // The backgroundMode preference.
    bool backgroundMode = false;
    // Whether a coordinator runs (none while a launch alert is up).
    bool hasAppManager = false;
    // Whether it is the library's coordinator (not the support tools').
    bool isMainApp = false;
};

enum class LastWindowDecision {
    keepRunning,        // stay, in the same mode
    switchToBackground, // stay, with only the tray icon (0.1 s later)
    terminate,          // quit, after the unexpected-closing diagnostic
};

LastWindowDecision lastWindowDecision(const LastWindowState& state);

} // namespace glyphora
