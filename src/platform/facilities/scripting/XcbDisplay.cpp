#include "platform/facilities/scripting/XcbDisplay.h"

#include <algorithm>
#include <cstring>

namespace glyphora {

std::vector<std::uint32_t> propertyWords(const XcbPropertyReply& reply, xcb_atom_t type, std::uint32_t maxItems)
{
    std::vector<std::uint32_t> values;
    if (!reply || reply->type != type || reply->format != 32)
        return values;
    const auto length =
        static_cast<std::uint32_t>(std::max(xcb_get_property_value_length(reply.reply) / 4, 0));
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.reply));
    values.assign(data, data + std::min(length, maxItems));
    return values;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    if (!connection)
        return XCB_ATOM_NONE;
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(connection, cookie, nullptr)};
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

XcbDisplay::~XcbDisplay()
{
    if (connection)
        xcb_disconnect(connection);
}

bool XcbDisplay::open(const char* display)
{
    int screenNumber = 0;
    connection = xcb_connect(display, &screenNumber);
    if (!connection || xcb_connection_has_error(connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    root = screens.data->root;
    return true;
}

} // namespace glyphora
