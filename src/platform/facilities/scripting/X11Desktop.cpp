#include "platform/facilities/scripting/X11Desktop.h"

#include "platform/facilities/scripting/XcbDisplay.h"

#include <xcb/xtest.h>

#include <vector>

namespace glyphora {

namespace {

// More windows than any desktop shows; a longer list is cut here.
constexpr std::uint32_t maxWindows = 4096;

constexpr std::uint32_t keysymControlL = 0xffe3;

} // namespace

struct X11Desktop::Connection : XcbDisplay {
    xcb_atom_t activeWindow = 0, wmPid = 0, clientListStacking = 0, clientList = 0, supportingWmCheck = 0;
    std::optional<std::vector<xcb_keysym_t>> keysyms;
    xcb_keycode_t minKeycode = 0;
    std::uint8_t keysymsPerKeycode = 0;

    // A 32-bit list property of the expected type; empty when missing or of another kind.
    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                         std::uint32_t maxItems) const
    {
        if (property == XCB_ATOM_NONE)
            return {};
        const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, maxItems);
        return propertyWords(XcbPropertyReply{xcb_get_property_reply(connection, cookie, nullptr)}, type, maxItems);
    }

    std::optional<std::int32_t> pidOf(xcb_window_t window) const
    {
        const auto values = cardinals(window, wmPid, XCB_ATOM_CARDINAL, 1);
        if (values.empty() || values[0] == 0 || values[0] > 0x7fffffff)
            return std::nullopt;
        return static_cast<std::int32_t>(values[0]);
    }

    bool hasWindowManager() const { return !cardinals(root, supportingWmCheck, XCB_ATOM_WINDOW, 1).empty(); }

    // Top-level windows, bottom to top: the window manager's list, else the
    // root's children (a server without a window manager).
    std::vector<xcb_window_t> windows() const
    {
        std::vector<xcb_window_t> list = cardinals(root, clientListStacking, XCB_ATOM_WINDOW, maxWindows);
        if (!list.empty())
            return list;
        const auto cookie = xcb_query_tree(connection, root);
        XcbReply<xcb_query_tree_reply_t> reply{xcb_query_tree_reply(connection, cookie, nullptr)};
        if (!reply)
            return list;
        const xcb_window_t* children = xcb_query_tree_children(reply.reply);
        const int count = std::min<int>(xcb_query_tree_children_length(reply.reply), static_cast<int>(maxWindows));
        list.assign(children, children + std::max(count, 0));
        return list;
    }

    bool viewableContains(xcb_window_t window, std::int32_t x, std::int32_t y) const
    {
        const auto attributesCookie = xcb_get_window_attributes(connection, window);
        const auto geometryCookie = xcb_get_geometry(connection, window);
        const auto translateCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
        XcbReply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(connection, attributesCookie, nullptr)};
        XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(connection, geometryCookie, nullptr)};
        XcbReply<xcb_translate_coordinates_reply_t> origin{
            xcb_translate_coordinates_reply(connection, translateCookie, nullptr)};
        if (!attributes || !geometry || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return false;
        return x >= origin->dst_x && y >= origin->dst_y && x < origin->dst_x + geometry->width &&
               y < origin->dst_y + geometry->height;
    }

    std::optional<xcb_keycode_t> keycode(xcb_keysym_t keysym)
    {
        if (!keysyms) {
            const xcb_setup_t* setup = xcb_get_setup(connection);
            minKeycode = setup->min_keycode;
            const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
            const auto cookie = xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
            XcbReply<xcb_get_keyboard_mapping_reply_t> reply{xcb_get_keyboard_mapping_reply(connection, cookie, nullptr)};
            keysyms.emplace();
            if (reply) {
                keysymsPerKeycode = reply->keysyms_per_keycode;
                const xcb_keysym_t* data = xcb_get_keyboard_mapping_keysyms(reply.reply);
                keysyms->assign(data, data + xcb_get_keyboard_mapping_keysyms_length(reply.reply));
            }
        }
        if (keysymsPerKeycode == 0)
            return std::nullopt;
        // The unshifted level of each key.
        for (std::size_t index = 0; index < keysyms->size(); index += keysymsPerKeycode)
            if ((*keysyms)[index] == keysym)
                return static_cast<xcb_keycode_t>(minKeycode + index / keysymsPerKeycode);
        return std::nullopt;
    }
};

X11Desktop::X11Desktop(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

X11Desktop::~X11Desktop() = default;

std::unique_ptr<X11Desktop> X11Desktop::connect(const char* display)
{
    auto connection = std::make_unique<Connection>();
    if (!connection->open(display))
        return nullptr;
    connection->activeWindow = connection->atom("_NET_ACTIVE_WINDOW");
    connection->wmPid = connection->atom("_NET_WM_PID");
    connection->clientListStacking = connection->atom("_NET_CLIENT_LIST_STACKING");
    connection->clientList = connection->atom("_NET_CLIENT_LIST");
    connection->supportingWmCheck = connection->atom("_NET_SUPPORTING_WM_CHECK");
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(connection)));
}

std::optional<std::int32_t> X11Desktop::activeWindowPid()
{
    if (!connection_->hasWindowManager()) {
        xcb_connection_t* c = connection_->connection;
        XcbReply<xcb_get_input_focus_reply_t> focus{xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
        if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
            return std::nullopt;
        // The focus may rest on an inner window: its top-level names the program.
        xcb_window_t window = focus->focus;
        for (int depth = 0; depth < 16 && window != connection_->root && window != XCB_WINDOW_NONE; ++depth) {
            if (const auto pid = connection_->pidOf(window))
                return pid;
            XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)};
            if (!tree)
                break;
            window = tree->parent;
        }
        return std::nullopt;
    }
    const auto active = connection_->cardinals(connection_->root, connection_->activeWindow, XCB_ATOM_WINDOW, 1);
    if (active.empty() || active[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    return connection_->pidOf(active[0]);
}

std::optional<std::int32_t> X11Desktop::pidAt(std::int32_t x, std::int32_t y)
{
    const std::vector<xcb_window_t> windows = connection_->windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (connection_->viewableContains(*window, x, y))
            return connection_->pidOf(*window);
    return std::nullopt;
}

bool X11Desktop::raise(std::int32_t pid)
{
    const std::vector<xcb_window_t> windows = connection_->windows();
    std::optional<xcb_window_t> target;
    for (auto window = windows.rbegin(); window != windows.rend() && !target; ++window)
        if (connection_->pidOf(*window) == pid)
            target = *window;
    if (!target)
        return false;
    xcb_connection_t* c = connection_->connection;
    if (connection_->hasWindowManager()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = *target;
        event.type = connection_->activeWindow;
        event.data.data32[0] = 2; // a request on the user's behalf
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, connection_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        // Without a window manager the window is stacked and focused directly.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, *target, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, *target, XCB_CURRENT_TIME);
    }
    xcb_flush(c);
    return true;
}

bool X11Desktop::canType()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_->connection, &xcb_test_id);
    return extension && extension->present;
}

bool X11Desktop::typeControl(char letter)
{
    if (letter < 'a' || letter > 'z' || !canType())
        return false;
    const auto control = connection_->keycode(keysymControlL);
    const auto key = connection_->keycode(static_cast<xcb_keysym_t>(letter));
    if (!control || !key)
        return false;
    xcb_connection_t* c = connection_->connection;
    const auto fake = [c](std::uint8_t type, xcb_keycode_t code) {
        xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    };
    fake(XCB_KEY_PRESS, *control);
    fake(XCB_KEY_PRESS, *key);
    fake(XCB_KEY_RELEASE, *key);
    fake(XCB_KEY_RELEASE, *control);
    // A round trip, so the keys have reached the server when this returns.
    XcbReply<xcb_get_input_focus_reply_t> sync{xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
    return static_cast<bool>(sync);
}

} // namespace glyphora
