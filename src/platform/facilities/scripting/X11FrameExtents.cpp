#include "platform/facilities/scripting/X11FrameExtents.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace glyphora {

X11FrameExtents::X11FrameExtents(void* connection) : connection_(connection)
{
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (!c)
        return;
    static constexpr const char* name = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (reply)
        atom_ = reply->atom;
    std::free(reply);
}

std::optional<std::uint32_t> X11FrameExtents::changedWindow(const void* event) const
{
    if (atom_ == XCB_ATOM_NONE || !event)
        return std::nullopt;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if ((generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return std::nullopt;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(event);
    if (notify->atom != atom_)
        return std::nullopt;
    return notify->window;
}

std::optional<X11FrameExtents::Extents> X11FrameExtents::extents(std::uint32_t window, int limit) const
{
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (!c || atom_ == XCB_ATOM_NONE || window == 0)
        return std::nullopt;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<Extents> found;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        std::uint32_t values[4];
        std::memcpy(values, xcb_get_property_value(reply), sizeof values);
        bool sane = true;
        for (std::uint32_t value : values)
            sane = sane && value < static_cast<std::uint32_t>(limit);
        // Left, right, top, bottom.
        if (sane)
            found = Extents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                            static_cast<int>(values[3])};
    }
    std::free(reply);
    return found;
}

} // namespace glyphora
