#pragma once
// The decorations an X11 window manager draws around a program's window, as
// it publishes them on the window (_NET_FRAME_EXTENTS): known only once the
// window manager has framed the window, some time after the window was
// mapped, and announced by a change of that property. Read over the
// toolkit's own X connection (an xcb_connection_t, which must outlive the
// reader) from the events it receives (each an xcb_generic_event_t). Main
// thread.

#include <cstdint>
#include <optional>

namespace glyphora {

class X11FrameExtents {
public:
    struct Extents {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        friend bool operator==(const Extents&, const Extents&) = default;
    };

    explicit X11FrameExtents(void* connection);

    // The window whose extents the event announces; none for any other event.
    std::optional<std::uint32_t> changedWindow(const void* event) const;

    // The window's extents now; none before it was framed, or for a value
    // that is not four sizes below `limit` pixels each.
    std::optional<Extents> extents(std::uint32_t window, int limit = 1024) const;

private:
    void* connection_;
    std::uint32_t atom_ = 0;
};

} // namespace glyphora
