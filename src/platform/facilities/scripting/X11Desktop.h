#pragma once
// The X11 desktop as seen from outside Qt, over a connection of its own:
// which program owns the active window (the window manager's
// _NET_ACTIVE_WINDOW and the window's _NET_WM_PID), which program's window
// lies under a point, bringing a program's window to the front (a
// _NET_ACTIVE_WINDOW request to the window manager), and keystrokes typed
// into the window in front through the XTEST extension.
//
// Everything read from the server is bounded and checked; a window without
// a pid, a window that went away or a property of the wrong kind gives none.
// Only for sessions whose windows are X11 ones (Qt platform "xcb"); under
// Wayland connect() may still reach XWayland, which knows only its own
// clients, so callers check the session first. One thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class X11Desktop {
public:
    // None when no X server can be reached (no DISPLAY, refused).
    static std::unique_ptr<X11Desktop> connect(const char* display = nullptr);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // The process id of the active window's program: the window manager's
    // active window, or the focused window when there is no window manager.
    std::optional<std::int32_t> activeWindowPid();
    // The process id of the program owning the top-most managed window at a
    // point of the root window; none over the desktop or a window without pid.
    std::optional<std::int32_t> pidAt(std::int32_t x, std::int32_t y);
    // Asks the window manager to activate the top-most window of the program;
    // false when the program has no managed window.
    bool raise(std::int32_t pid);

    // Whether the server offers XTEST.
    bool canType();
    // Types Ctrl and the key of the letter (a–z) into the window in front;
    // false without XTEST or when no key types the letter.
    bool typeControl(char letter);

private:
    struct Connection;
    explicit X11Desktop(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace glyphora
