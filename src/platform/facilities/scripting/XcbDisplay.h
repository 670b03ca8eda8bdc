#pragma once
// What the X11 readers of this folder share over xcb: replies freed by their
// holder, a connection to a display's screen with its root window, atoms by
// name and a property's 32-bit words. Used only inside this folder's sources.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace glyphora {

// An xcb reply, freed with its holder.
template <typename Reply>
struct XcbReply {
    Reply* reply = nullptr;
    XcbReply() = default;
    explicit XcbReply(Reply* r) : reply(r) {}
    XcbReply(XcbReply&& other) noexcept : reply(std::exchange(other.reply, nullptr)) {}
    XcbReply& operator=(XcbReply&&) = delete;
    ~XcbReply() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

using XcbPropertyReply = XcbReply<xcb_get_property_reply_t>;

// The property's 32-bit words when it is of the type, at most `maxItems`;
// empty when missing or of another kind.
std::vector<std::uint32_t> propertyWords(const XcbPropertyReply& reply, xcb_atom_t type,
                                         std::uint32_t maxItems = std::numeric_limits<std::uint32_t>::max());

// The atom of the name, made when missing: a window set up later names its
// property by it. None when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// A connection of its own to a display's screen; closed with it.
struct XcbDisplay {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

    XcbDisplay() = default;
    XcbDisplay(const XcbDisplay&) = delete;
    XcbDisplay& operator=(const XcbDisplay&) = delete;
    ~XcbDisplay();

    // Connects to the display (none: $DISPLAY) and finds its screen's root
    // window; false when no server answers there.
    bool open(const char* display);

    xcb_atom_t atom(const char* name) const { return internAtom(connection, name); }
};

} // namespace glyphora
