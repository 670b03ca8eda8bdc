#include "X11Session.h"

#include <xcb/xtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace glyphora::x11test {

namespace {

bool programOnPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::vector<std::uint32_t> wordsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

xcb_window_t rootOf(xcb_connection_t* c, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : 0;
}

// Sets what a window manager reads of a new window: its class, its
// process, its type and the position the program asks for.
void describeWindow(xcb_connection_t* c, xcb_window_t window, const std::string& instance,
                    const std::string& windowClass, const char* type, std::uint32_t pid, int x, int y, int width,
                    int height)
{
    std::string wmClass = instance;
    wmClass.push_back('\0');
    wmClass += windowClass;
    wmClass.push_back('\0');
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(windowClass.size()), windowClass.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, internAtom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    const xcb_atom_t typeAtom = internAtom(c, type);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, internAtom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &typeAtom);
    // WM_NORMAL_HINTS: the position and size the user asked for.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8;
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = static_cast<std::uint32_t>(width);
    hints[4] = static_cast<std::uint32_t>(height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
}

xcb_window_t makeWindow(xcb_connection_t* c, xcb_window_t root, int x, int y, int width, int height)
{
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {0xffffffu, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    return window;
}

void sendMessage(xcb_connection_t* c, xcb_window_t to, xcb_window_t about, xcb_atom_t type,
                 std::initializer_list<std::uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = about;
    event.type = type;
    int at = 0;
    for (std::uint32_t value : data)
        event.data.data32[at++] = value;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// The formats a helper asks a drop for, in this order, and their names in its report.
constexpr const char* askedFormats[] = {"text/uri-list", "text/plain", "text/rtf"};
constexpr const char* reportNames[] = {"uri-list", "text/plain", "text/rtf"};
constexpr std::size_t askedCount = std::size(askedFormats);

void writeReport(const std::filesystem::path& file, const std::vector<std::optional<std::string>>& got)
{
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << "dropped\n";
        for (std::size_t at = 0; at < got.size(); ++at)
            if (got[at])
                out << reportNames[at] << " " << got[at]->size() << "\n" << *got[at] << "\n";
    }
    std::filesystem::rename(partial, file);
}

// The helper process: one window, and when asked the XDND target role of
// another program, which reads a drop's URIs and text through the X
// selection and tells the source it is finished.
[[noreturn]] void runHelper(const std::string& display, const HelperWindow& asked, int reportFd)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
    if (!c || xcb_connection_has_error(c))
        ::_exit(2);
    const xcb_window_t root = rootOf(c, screenNumber);
    const xcb_window_t window = makeWindow(c, root, asked.x, asked.y, asked.width, asked.height);
    const char* type = asked.type == HelperWindow::Type::dock           ? "_NET_WM_WINDOW_TYPE_DOCK"
                       : asked.type == HelperWindow::Type::desktop      ? "_NET_WM_WINDOW_TYPE_DESKTOP"
                       : asked.type == HelperWindow::Type::notification ? "_NET_WM_WINDOW_TYPE_NOTIFICATION"
                                                                       : "_NET_WM_WINDOW_TYPE_NORMAL";
    describeWindow(c, window, asked.instance, asked.windowClass, type, static_cast<std::uint32_t>(::getpid()), asked.x,
                   asked.y, asked.width, asked.height);
    if (asked.reservedTop > 0) {
        // left, right, top, bottom, then the start and end of each edge's span.
        std::uint32_t strut[12] = {};
        strut[2] = static_cast<std::uint32_t>(asked.reservedTop);
        strut[9] = static_cast<std::uint32_t>(asked.x + asked.width - 1);
        strut[8] = static_cast<std::uint32_t>(asked.x);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, internAtom(c, "_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
    }
    const xcb_atom_t xdndAware = internAtom(c, "XdndAware"), xdndPosition = internAtom(c, "XdndPosition"),
                     xdndStatus = internAtom(c, "XdndStatus"), xdndDrop = internAtom(c, "XdndDrop"),
                     xdndFinished = internAtom(c, "XdndFinished"), xdndSelection = internAtom(c, "XdndSelection"),
                     actionCopy = internAtom(c, "XdndActionCopy"), received = internAtom(c, "GLYPHORA_TEST_DROP");
    std::vector<xcb_atom_t> formats;
    for (const char* format : askedFormats)
        formats.push_back(internAtom(c, format));
    if (asked.dropReport) {
        const std::uint32_t version = 5;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, xdndAware, XCB_ATOM_ATOM, 32, 1, &version);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    if (::write(reportFd, &window, sizeof window) != sizeof window)
        ::_exit(3);
    ::close(reportFd);

    xcb_window_t source = 0;
    std::uint32_t dropTime = 0;
    std::vector<std::optional<std::string>> got;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE && asked.dropReport) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == xdndPosition) {
                source = message->data.data32[0];
                sendMessage(c, source, source, xdndStatus, {window, 1, 0, 0, actionCopy});
            } else if (message->type == xdndDrop) {
                source = message->data.data32[0];
                dropTime = message->data.data32[2];
                got.clear();
                xcb_convert_selection(c, window, xdndSelection, formats[0], received, dropTime);
                xcb_flush(c);
            }
        } else if (kind == XCB_SELECTION_NOTIFY && asked.dropReport) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            std::optional<std::string> value;
            if (notify->property != XCB_ATOM_NONE) {
                xcb_get_property_reply_t* reply = xcb_get_property_reply(
                    c, xcb_get_property(c, 1, window, received, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
                if (reply) {
                    const char* data = static_cast<const char*>(xcb_get_property_value(reply));
                    value = std::string(data, data + xcb_get_property_value_length(reply));
                }
                std::free(reply);
            }
            got.push_back(value);
            if (got.size() < askedCount) {
                xcb_convert_selection(c, window, xdndSelection, formats[got.size()], received, dropTime);
                xcb_flush(c);
            } else {
                writeReport(*asked.dropReport, got);
                sendMessage(c, source, source, xdndFinished, {window, 1, actionCopy});
            }
        }
        std::free(event);
    }
    ::_exit(0);
}

} // namespace

std::optional<DropReport> DropReport::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    DropReport report;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "dropped") {
            report.dropped = true;
            continue;
        }
        std::istringstream header(line);
        std::string format;
        std::size_t size = 0;
        if (!(header >> format >> size))
            break;
        std::string value(size, '\0');
        in.read(value.data(), static_cast<std::streamsize>(size));
        in.ignore(1);
        (format == "uri-list" ? report.uriList : format == "text/rtf" ? report.richText : report.plainText) = value;
    }
    return report;
}

X11Session::X11Session(int screenWidth, int screenHeight)
{
    if (!programOnPath("Xvfb") || !programOnPath("openbox")) {
        failure_ = "needs Xvfb and openbox (scripts/bootstrap installs them)";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        failure_ = "no pipe";
        return;
    }
    server_ = ::fork();
    if (server_ == 0) {
        // The server, the window manager and the helpers end with the test
        // process, also when it crashes and never reaches the destructor.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (server_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not start";
        return;
    }
    const std::string display = ":" + number;
    int screenNumber = 0;
    connection_ = xcb_connect(display.c_str(), &screenNumber);
    if (!connection_ || xcb_connection_has_error(connection_)) {
        failure_ = "no connection to Xvfb";
        return;
    }
    root_ = rootOf(connection_, screenNumber);

    manager_ = ::fork();
    if (manager_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const xcb_atom_t check = internAtom(connection_, "_NET_SUPPORTING_WM_CHECK");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (wordsOf(connection_, root_, check, XCB_ATOM_WINDOW).empty()) {
        if (std::chrono::steady_clock::now() > until) {
            failure_ = "openbox did not start";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // openbox names itself before it manages windows, and drops what is
    // mapped in between: a probe window is mapped until it is managed.
    for (;;) {
        const xcb_window_t probe = makeWindow(connection_, root_, 0, 0, 10, 10);
        xcb_map_window(connection_, probe);
        xcb_flush(connection_);
        const bool managed = waitForManaged(probe, std::chrono::milliseconds(500));
        xcb_destroy_window(connection_, probe);
        xcb_flush(connection_);
        if (managed)
            break;
        if (std::chrono::steady_clock::now() > until) {
            failure_ = "openbox manages no window";
            return;
        }
    }
    display_ = display;
}

X11Session::~X11Session()
{
    for (pid_t helper : helpers_) {
        ::kill(helper, SIGTERM);
        ::waitpid(helper, nullptr, 0);
    }
    if (connection_)
        xcb_disconnect(connection_);
    for (pid_t process : {manager_, server_})
        if (process > 0) {
            ::kill(process, SIGTERM);
            ::waitpid(process, nullptr, 0);
        }
}

std::vector<xcb_window_t> X11Session::stacking()
{
    const auto list = wordsOf(connection_, root_, internAtom(connection_, "_NET_CLIENT_LIST_STACKING"),
                              XCB_ATOM_WINDOW);
    return {list.begin(), list.end()};
}

bool X11Session::viewable(xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return shown;
}

bool X11Session::waitForManaged(xcb_window_t window, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    const xcb_atom_t extents = internAtom(connection_, "_NET_FRAME_EXTENTS");
    for (;;) {
        const auto list = stacking();
        // Listed, framed (its decorations known) and shown again after the
        // window manager took it into its frame.
        if (std::find(list.begin(), list.end(), window) != list.end() &&
            !wordsOf(connection_, window, extents, XCB_ATOM_CARDINAL).empty() && viewable(window))
            return true;
        if (std::chrono::steady_clock::now() > until)
            return std::find(list.begin(), list.end(), window) != list.end();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<X11Session::Helper> X11Session::spawnWindow(const HelperWindow& asked)
{
    if (display_.empty())
        return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        runHelper(display_, asked, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    helpers_.push_back(pid);
    xcb_window_t window = 0;
    pollfd ready{fds[0], POLLIN, 0};
    const bool answered = ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], &window, sizeof window) == sizeof window;
    ::close(fds[0]);
    if (!answered) {
        failure_ = "the helper window did not appear";
        return std::nullopt;
    }
    if (!waitForManaged(window, std::chrono::seconds(10))) {
        failure_ = "the window manager did not list the helper window " + std::to_string(window);
        for (xcb_window_t listed : stacking())
            failure_ += " " + std::to_string(listed);
        int status = 0;
        if (::waitpid(manager_, &status, WNOHANG) == manager_)
            failure_ += "; the window manager ended with " + std::to_string(status);
        if (::waitpid(pid, &status, WNOHANG) == pid)
            failure_ += "; the helper ended with " + std::to_string(status);
        return std::nullopt;
    }
    return Helper{pid, window};
}

std::optional<pid_t> X11Session::startProgram(const std::vector<std::string>& argv)
{
    if (display_.empty() || argv.empty())
        return std::nullopt;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", display_.c_str(), 1);
        // The program draws on this display, whatever the tests' own platform.
        ::unsetenv("QT_QPA_PLATFORM");
        ::setenv("GDK_BACKEND", "x11", 1);
        ::execv(args.front(), args.data());
        ::_exit(127);
    }
    if (pid < 0)
        return std::nullopt;
    helpers_.push_back(pid);
    return pid;
}

xcb_window_t X11Session::ownWindow(const std::string& windowClass, int x, int y, int width, int height)
{
    const xcb_window_t window = makeWindow(connection_, root_, x, y, width, height);
    describeWindow(connection_, window, windowClass, windowClass, "_NET_WM_WINDOW_TYPE_NORMAL",
                   static_cast<std::uint32_t>(::getpid()), x, y, width, height);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    waitForManaged(window, std::chrono::seconds(10));
    return window;
}

bool X11Session::raise(xcb_window_t window)
{
    // A request on behalf of a pager, which window managers always honour.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(connection_, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const auto list = stacking();
        if (!list.empty() && list.back() == window)
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<ScreenRect> X11Session::workArea()
{
    const auto area = wordsOf(connection_, root_, internAtom(connection_, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    if (area.size() < 4)
        return std::nullopt;
    return ScreenRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                      static_cast<int>(area[3])};
}

std::optional<ScreenRect> X11Session::frameOf(xcb_window_t window)
{
    const auto extents = wordsOf(connection_, window, internAtom(connection_, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() != 4)
        return std::nullopt;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    xcb_translate_coordinates_reply_t* onRoot = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    std::optional<ScreenRect> frame;
    if (geometry && onRoot) {
        // _NET_FRAME_EXTENTS: left, right, top, bottom.
        frame = ScreenRect{onRoot->dst_x - static_cast<int>(extents[0]), onRoot->dst_y - static_cast<int>(extents[2]),
                           geometry->width + static_cast<int>(extents[0] + extents[1]),
                           geometry->height + static_cast<int>(extents[2] + extents[3])};
    }
    std::free(geometry);
    std::free(onRoot);
    return frame;
}

void X11Session::movePointer(int x, int y)
{
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    xcb_flush(connection_);
}

void X11Session::pressButton()
{
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_);
}

void X11Session::releaseButton()
{
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_);
}

xcb_keycode_t X11Session::keycodeOf(std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, first, static_cast<std::uint8_t>(count)), nullptr);
    xcb_keycode_t found = 0;
    if (mapping) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < count && found == 0; ++code)
            for (int at = 0; at < perCode; ++at)
                if (symbols[code * perCode + at] == keysym) {
                    found = static_cast<xcb_keycode_t>(first + code);
                    break;
                }
    }
    std::free(mapping);
    return found;
}

bool X11Session::pressKey(std::uint32_t keysym)
{
    const xcb_keycode_t code = keycodeOf(keysym);
    if (code == 0)
        return false;
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_);
    return true;
}

bool X11Session::releaseKey(std::uint32_t keysym)
{
    const xcb_keycode_t code = keycodeOf(keysym);
    if (code == 0)
        return false;
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_);
    return true;
}

bool X11Session::typeKeys(const std::vector<std::uint32_t>& keysyms)
{
    std::vector<xcb_keycode_t> codes;
    for (const std::uint32_t keysym : keysyms)
        if (const xcb_keycode_t code = keycodeOf(keysym))
            codes.push_back(code);
    if (codes.size() != keysyms.size())
        return false;
    for (const xcb_keycode_t code : codes)
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_);
    return true;
}

} // namespace glyphora::x11test
