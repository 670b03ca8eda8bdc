#pragma once
// The main window as the coordinator drives it; the views implement it on a
// real window, tests with a fake. Main thread only.

#include <string>

namespace glyphora {

class MainWindowPresenting {
public:
    virtual ~MainWindowPresenting() = default;

    // The size of the window's content, in device-independent pixels.
    virtual void setContentSize(int width, int height) = 0;
    // Centres the window on its screen's available area.
    virtual void center() = 0;
    // From now on the frame is saved under this name; a frame saved under it
    // by an earlier run replaces the current one now (an unrestorable one is
    // ignored).
    virtual void setFrameAutosaveName(const std::string& name) = 0;
    // Shows the window, raises it and gives it the focus.
    virtual void showWindow() = 0;
};

} // namespace glyphora
