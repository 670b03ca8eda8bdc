#pragma once
// What the application delegate needs of the desktop side of the program:
// the tray, whether the program is hidden, and the end of the event loop.
// The views implement it; tests use a fake. Main thread only.

namespace glyphora {

class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;

    // Whether the desktop shows tray icons at all. Without one, a program in
    // the background could never be reached again.
    virtual bool isSystemTrayAvailable() const = 0;
    // Shows or hides the tray icon as the backgroundMode preference says.
    virtual void setupStatusItem() = 0;
    // Whether every window of the program is hidden or minimised.
    virtual bool isHidden() const = 0;
    // Ends the event loop: the program's final answer to a termination.
    virtual void terminate() = 0;
};

} // namespace glyphora
