#include "platform/facilities/scripting/X11FrameExtents.h"

#include "platform/facilities/scripting/XcbDisplay.h"


namespace glyphora {

X11FrameExtents::X11FrameExtents(void* connection) : connection_(connection)
{
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (!c)
        return;
    atom_ = internAtom(c, "_NET_FRAME_EXTENTS");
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
    const std::vector<std::uint32_t> values = propertyWords(
        XcbPropertyReply{xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom_, XCB_ATOM_CARDINAL, 0, 4), nullptr)},
        XCB_ATOM_CARDINAL);
    if (values.size() != 4)
        return std::nullopt;
    for (std::uint32_t value : values)
        if (value >= static_cast<std::uint32_t>(limit))
            return std::nullopt;
    // Left, right, top, bottom.
    return Extents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                   static_cast<int>(values[3])};
}

} // namespace glyphora
