#pragma once
// The real program's windows on the test desktop, as the window manager
// lists them, and a close asked of the window manager.

#include "X11Session.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace glyphora::x11test {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

inline std::string property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    std::string value;
    if (reply) {
        const char* data = static_cast<const char*>(xcb_get_property_value(reply));
        value.assign(data, data + xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return value;
}

// The managed window of the process whose title begins so (Qt adds the
// program's name), once the window manager lists it.
inline std::optional<xcb_window_t> windowTitled(X11Session& session, std::int64_t pid, const std::string& title)
{
    xcb_connection_t* c = session.connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string clients = property(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (std::size_t at = 0; at + 4 <= clients.size(); at += 4) {
        xcb_window_t window = 0;
        std::memcpy(&window, clients.data() + at, 4);
        const std::string owner = property(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
        std::uint32_t ownerPid = 0;
        if (owner.size() == 4)
            std::memcpy(&ownerPid, owner.data(), 4);
        if (ownerPid == pid &&
            property(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")).starts_with(title))
            return window;
    }
    return std::nullopt;
}

// Asks the window manager to close the window (_NET_CLOSE_WINDOW), as a
// taskbar does; it asks the program in turn, as for a click on the close
// button of the window's title bar.
inline void askToClose(X11Session& session, xcb_window_t window)
{
    xcb_connection_t* c = session.connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, "_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2; // from a pager or taskbar, on the user's behalf
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

} // namespace glyphora::x11test
