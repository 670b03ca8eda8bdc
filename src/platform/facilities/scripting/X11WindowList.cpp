#include "platform/facilities/scripting/X11WindowList.h"

#include "platform/facilities/scripting/XcbDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <utility>

namespace glyphora {

namespace {

// More windows than any desktop shows; a longer list is cut here.
constexpr std::uint32_t maxListedWindows = 4096;
// More types and states than a window names.
constexpr std::uint32_t maxListedAtoms = 64;
// WM_CLASS is two short names.
constexpr std::uint32_t maxClassBytes = 256;

// The class of WM_CLASS ("instance\0class\0"); else its instance.
std::optional<std::string> windowClassName(const XcbPropertyReply& reply)
{
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const int length = std::max(xcb_get_property_value_length(reply.reply), 0);
    const char* data = static_cast<const char*>(xcb_get_property_value(reply.reply));
    const std::string value(data, data + length);
    const std::size_t end = value.find('\0');
    const std::string instance = value.substr(0, end);
    std::string klass;
    if (end != std::string::npos)
        klass = value.substr(end + 1, value.find('\0', end + 1) - end - 1);
    if (!klass.empty())
        return klass;
    if (!instance.empty())
        return instance;
    return std::nullopt;
}

} // namespace

struct X11WindowList::Connection : XcbDisplay {
    xcb_atom_t clientListStacking = 0, wmPid = 0, frameExtents = 0, windowType = 0, state = 0;
    xcb_atom_t typeDesktop = 0, typeDock = 0, typeNotification = 0, stateAbove = 0, stateHidden = 0;

    xcb_get_property_cookie_t ask(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t length) const
    {
        return xcb_get_property(connection, 0, window, property, type, 0, length);
    }

    XcbPropertyReply take(xcb_get_property_cookie_t cookie) const
    {
        return XcbPropertyReply{xcb_get_property_reply(connection, cookie, nullptr)};
    }

    // Top-level windows, front to back.
    std::vector<xcb_window_t> stack() const
    {
        std::vector<std::uint32_t> list =
            propertyWords(take(ask(root, clientListStacking, XCB_ATOM_WINDOW, maxListedWindows)), XCB_ATOM_WINDOW);
        if (list.empty()) {
            // No window manager: the root's children, bottom to top.
            XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr)};
            if (tree) {
                const xcb_window_t* children = xcb_query_tree_children(tree.reply);
                const int count =
                    std::min<int>(xcb_query_tree_children_length(tree.reply), static_cast<int>(maxListedWindows));
                list.assign(children, children + std::max(count, 0));
            }
        }
        if (list.size() > maxListedWindows)
            list.resize(maxListedWindows);
        std::reverse(list.begin(), list.end());
        return {list.begin(), list.end()};
    }

    // The requests of one window's frame, sent together and read together.
    struct FrameRequests {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t extents;
        xcb_get_property_cookie_t state;
    };

    FrameRequests askFrame(xcb_window_t window) const
    {
        return {xcb_get_window_attributes(connection, window), xcb_get_geometry(connection, window),
                xcb_translate_coordinates(connection, window, root, 0, 0),
                ask(window, frameExtents, XCB_ATOM_CARDINAL, 4), ask(window, state, XCB_ATOM_ATOM, maxListedAtoms)};
    }

    // The shown window's frame in root coordinates; none when it is not shown.
    std::optional<Rect> takeFrame(const FrameRequests& requests, std::vector<std::uint32_t>* states = nullptr) const
    {
        XcbReply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(connection, requests.attributes, nullptr)};
        XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(connection, requests.geometry, nullptr)};
        XcbReply<xcb_translate_coordinates_reply_t> origin{
            xcb_translate_coordinates_reply(connection, requests.origin, nullptr)};
        const std::vector<std::uint32_t> extents = propertyWords(take(requests.extents), XCB_ATOM_CARDINAL);
        std::vector<std::uint32_t> stateAtoms = propertyWords(take(requests.state), XCB_ATOM_ATOM);
        if (!attributes || !geometry || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        if (std::find(stateAtoms.begin(), stateAtoms.end(), stateHidden) != stateAtoms.end())
            return std::nullopt;
        // Decorations no wider than a screen; anything else is not believed.
        const auto extent = [&](std::size_t at) {
            return extents.size() == 4 && extents[at] < 0x8000 ? static_cast<double>(extents[at]) : 0.0;
        };
        const double left = extent(0), right = extent(1), top = extent(2), bottom = extent(3);
        if (states)
            *states = std::move(stateAtoms);
        return Rect{{origin->dst_x - left, origin->dst_y - top},
                    {geometry->width + left + right, geometry->height + top + bottom}};
    }
};

X11WindowList::X11WindowList(std::unique_ptr<Connection> connection, std::int32_t ownPid)
    : connection_(std::move(connection)), ownPid_(ownPid)
{
}

X11WindowList::~X11WindowList() = default;

std::unique_ptr<X11WindowList> X11WindowList::connect(const char* display, std::int32_t ownPid)
{
    auto connection = std::make_unique<Connection>();
    if (!connection->open(display))
        return nullptr;
    connection->clientListStacking = connection->atom("_NET_CLIENT_LIST_STACKING");
    connection->wmPid = connection->atom("_NET_WM_PID");
    connection->frameExtents = connection->atom("_NET_FRAME_EXTENTS");
    connection->windowType = connection->atom("_NET_WM_WINDOW_TYPE");
    connection->state = connection->atom("_NET_WM_STATE");
    connection->typeDesktop = connection->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    connection->typeDock = connection->atom("_NET_WM_WINDOW_TYPE_DOCK");
    connection->typeNotification = connection->atom("_NET_WM_WINDOW_TYPE_NOTIFICATION");
    connection->stateAbove = connection->atom("_NET_WM_STATE_ABOVE");
    connection->stateHidden = connection->atom("_NET_WM_STATE_HIDDEN");
    const std::int32_t pid = ownPid != 0 ? ownPid : static_cast<std::int32_t>(::getpid());
    return std::unique_ptr<X11WindowList>(new X11WindowList(std::move(connection), pid));
}

std::vector<ExternalWindow> X11WindowList::windows()
{
    const Connection& c = *connection_;
    const std::vector<xcb_window_t> stack = c.stack();
    struct Requests {
        Connection::FrameRequests frame;
        xcb_get_property_cookie_t pid, wmClass, type;
    };
    // Every request first, then every reply: one round trip for the whole list.
    std::vector<Requests> requests;
    requests.reserve(stack.size());
    for (xcb_window_t window : stack)
        requests.push_back({c.askFrame(window), c.ask(window, c.wmPid, XCB_ATOM_CARDINAL, 1),
                            c.ask(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, maxClassBytes),
                            c.ask(window, c.windowType, XCB_ATOM_ATOM, maxListedAtoms)});
    std::vector<ExternalWindow> windows;
    for (std::size_t at = 0; at < stack.size(); ++at) {
        std::vector<std::uint32_t> states;
        const std::optional<Rect> frame = c.takeFrame(requests[at].frame, &states);
        const std::vector<std::uint32_t> pid = propertyWords(c.take(requests[at].pid), XCB_ATOM_CARDINAL);
        const XcbPropertyReply wmClass = c.take(requests[at].wmClass);
        const std::vector<std::uint32_t> types = propertyWords(c.take(requests[at].type), XCB_ATOM_ATOM);
        if (!frame)
            continue;
        ExternalWindow window;
        window.windowNumber = stack[at];
        window.frame = *frame;
        if (!pid.empty() && pid[0] <= 0x7fffffff)
            window.pid = static_cast<std::int32_t>(pid[0]);
        // The first type the window names that is known decides.
        for (std::uint32_t type : types) {
            if (type == c.typeDesktop) {
                window.layer = WindowLayer::desktop;
                break;
            }
            if (type == c.typeDock) {
                window.layer = WindowLayer::dock;
                break;
            }
            if (type == c.typeNotification) {
                window.layer = WindowLayer::notification;
                break;
            }
        }
        if (window.layer == WindowLayer::normal &&
            std::find(states.begin(), states.end(), c.stateAbove) != states.end())
            window.layer = WindowLayer::above;
        window.owner = windowClassName(wmClass);
        if (!window.owner && window.pid != 0)
            window.owner = processName(window.pid);
        windows.push_back(std::move(window));
    }
    return windows;
}

std::int64_t X11WindowList::windowNumberAt(Point point)
{
    const Connection& c = *connection_;
    const std::vector<xcb_window_t> stack = c.stack();
    std::vector<Connection::FrameRequests> requests;
    requests.reserve(stack.size());
    for (xcb_window_t window : stack)
        requests.push_back(c.askFrame(window));
    std::int64_t found = 0;
    // Every reply is read, also after the answer, so none is left pending.
    for (std::size_t at = 0; at < stack.size(); ++at) {
        const std::optional<Rect> frame = c.takeFrame(requests[at]);
        if (found == 0 && frame && ExternalWindow{0, 0, *frame, WindowLayer::normal, std::nullopt}.contains(point))
            found = stack[at];
    }
    return found;
}

std::optional<std::string> X11WindowList::processName(std::int32_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!comm || !std::getline(comm, name) || name.empty())
        return std::nullopt;
    return name;
}

} // namespace glyphora
