#pragma once
// A private X11 desktop for tests: an Xvfb of the test's own and a window
// manager (openbox) on it, both installed by scripts/bootstrap; windows of
// helper processes with the class, type and position a test asks for, one
// of which may take drops as another program does (XDND, reading the data
// through the X selection and writing what it got to a file); and a
// pointer driven through XTEST. Everything started is ended with the
// session.

#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::x11test {

struct HelperWindow {
    enum class Type { normal, dock, desktop, notification };
    std::string instance;
    std::string windowClass;
    Type type = Type::normal;
    int x = 0, y = 0, width = 200, height = 150;
    // Takes drops: what a drop delivered goes to this file (see DropReport).
    std::optional<std::filesystem::path> dropReport;
    // A panel's room at the top of the screen, kept from other windows
    // (_NET_WM_STRUT_PARTIAL); 0: none.
    int reservedTop = 0;
};

// A rectangle of the root window, in pixels.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(const ScreenRect& other) const
    {
        return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
    }
};

// What a drop on a helper's window delivered, one entry per format asked
// for ("text/uri-list", then "text/plain", then "text/rtf"); a format the
// source refused has no entry.
struct DropReport {
    bool dropped = false;
    std::optional<std::string> uriList;
    std::optional<std::string> plainText;
    std::optional<std::string> richText;
    static std::optional<DropReport> read(const std::filesystem::path& file);
};

class X11Session {
public:
    // Starts Xvfb with a screen of that size and openbox; display() is
    // empty when either failed.
    explicit X11Session(int screenWidth = 1024, int screenHeight = 768);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    const std::string& display() const { return display_; }
    // Why the session could not start; empty when it did.
    const std::string& failure() const { return failure_; }

    struct Helper {
        pid_t pid = -1;
        xcb_window_t window = 0;
    };
    // A window of a new helper process, mapped and managed when this returns
    // (none on failure).
    std::optional<Helper> spawnWindow(const HelperWindow& asked);
    // Starts another program on the desktop (its DISPLAY), ended with the
    // session; none when it could not start.
    std::optional<pid_t> startProgram(const std::vector<std::string>& argv);
    // Waits until the window manager lists and frames the window.
    bool waitUntilManaged(xcb_window_t window, std::chrono::milliseconds limit)
    {
        return waitForManaged(window, limit);
    }

    // A window of this process, with its process id and the class given.
    xcb_window_t ownWindow(const std::string& windowClass, int x, int y, int width, int height);

    // Asks the window manager to bring the window to the front, and waits
    // until its stacking list shows it there.
    bool raise(xcb_window_t window);

    // The work area the window manager publishes (_NET_WORKAREA of the
    // first desktop); none before it did.
    std::optional<ScreenRect> workArea();
    // The whole of a managed window as the screen shows it: its place on the
    // root grown by the decorations the window manager drew around it
    // (_NET_FRAME_EXTENTS); none before the window is framed.
    std::optional<ScreenRect> frameOf(xcb_window_t window);

    // The pointer and the keyboard, through XTEST; a key by its keysym
    // (X11/keysymdef.h: 0xffe3 is the left Ctrl).
    void movePointer(int x, int y);
    void pressButton();
    void releaseButton();
    bool pressKey(std::uint32_t keysym);
    bool releaseKey(std::uint32_t keysym);
    // Keys typed together through XTEST, to the window with the keyboard:
    // pressed in order and released in reverse (Control_L, Shift_L, c types
    // Ctrl+Shift+C). False, typing nothing, when the keyboard has no key for
    // one of the keysyms.
    bool typeKeys(const std::vector<std::uint32_t>& keysyms);

    xcb_connection_t* connection() const { return connection_; }

private:
    bool viewable(xcb_window_t window);
    // The key that types the keysym; 0 for none.
    xcb_keycode_t keycodeOf(std::uint32_t keysym);
    bool waitForManaged(xcb_window_t window, std::chrono::milliseconds limit);
    std::vector<xcb_window_t> stacking();

    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::vector<pid_t> helpers_;
    std::string display_;
    std::string failure_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

} // namespace glyphora::x11test
