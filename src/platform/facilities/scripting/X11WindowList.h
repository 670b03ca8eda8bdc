#pragma once
// The top-level windows of an X11 desktop as its window manager publishes
// them, over a connection of its own: the stacking list on the root window
// (_NET_CLIENT_LIST_STACKING), and for each window its process
// (_NET_WM_PID), its class (WM_CLASS), its type and state
// (_NET_WM_WINDOW_TYPE, _NET_WM_STATE) and its frame: the window's geometry
// translated to the root, grown by the decorations (_NET_FRAME_EXTENTS).
// Windows that are not shown (unmapped, minimised) are left out. Without a
// window manager the root's mapped children stand in for the list.
//
// Every reply is checked; a window that went away between two requests is
// skipped. One thread at a time.

#include "platform/facilities/scripting/ExternalWindow.h"

#include <memory>

namespace glyphora {

class X11WindowList final : public WindowListSource {
public:
    // None when no X server can be reached. `ownPid` 0: this process's.
    static std::unique_ptr<X11WindowList> connect(const char* display = nullptr, std::int32_t ownPid = 0);
    ~X11WindowList() override;
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    std::int32_t ownPid() const override { return ownPid_; }
    bool listsOtherPrograms() const override { return true; }
    std::vector<ExternalWindow> windows() override;
    std::int64_t windowNumberAt(Point point) override;

    // The name of the process as the system knows it (/proc/<pid>/comm);
    // none when it cannot be read.
    static std::optional<std::string> processName(std::int32_t pid);

private:
    struct Connection;
    X11WindowList(std::unique_ptr<Connection> connection, std::int32_t ownPid);
    std::unique_ptr<Connection> connection_;
    std::int32_t ownPid_;
};

} // namespace glyphora
