#pragma once
// A snapshot of one top-level window of any program on the desktop, and the
// sources that list them. Frames are in root-window coordinates (device
// pixels, origin at the top left of the screen, y growing downwards) and
// include the window manager's decorations.
//
// On X11 the window manager publishes the list (X11WindowList): its
// stacking order, each window's process id, class and type. Wayland gives a
// program no such list, so there only the program's own windows are known.
// Snapshots are never updated after the listing. One thread at a time.

#include "foundation/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Where a window lives in the stack, from its type and state: the
// desktop's own window (icons, wallpaper), the panels and docks, ordinary
// windows, windows kept above the others, and notification bubbles.
enum class WindowLayer { desktop, dock, normal, above, notification };

struct ExternalWindow {
    // The owner's process id; 0 when the window names none.
    std::int32_t pid = 0;
    std::int64_t windowNumber = 0;
    Rect frame;
    WindowLayer layer = WindowLayer::normal;
    // The owner's name: the window's class (as WM_CLASS names it), else the
    // process's own name; none when neither is known.
    std::optional<std::string> owner;

    bool contains(Point point) const;
    friend bool operator==(const ExternalWindow&, const ExternalWindow&) = default;
};

class WindowListSource {
public:
    virtual ~WindowListSource() = default;
    // This program's process id.
    virtual std::int32_t ownPid() const = 0;
    // Whether other programs' windows are listed at all.
    virtual bool listsOtherPrograms() const = 0;
    // The windows shown now, front to back.
    virtual std::vector<ExternalWindow> windows() = 0;
    // The number of the front-most window whose frame holds the point; 0 over
    // none. Asked on every move of a drag, so sources answer it without
    // reading everything windows() reads.
    virtual std::int64_t windowNumberAt(Point point) = 0;
};

// Waits, without blocking, for the window that `pick` finds in the list
// (front to back): it looks at once and then after every tick (`schedule`
// runs the next look after the pause); after `maxTicks` further looks
// without one the completion gets none (at the eleventh look for 10). The
// completion is called exactly once, from a look.
using WindowWaitSchedule = std::function<void(int milliseconds, std::function<void()> work)>;
using WindowPick = std::function<std::optional<ExternalWindow>(const std::vector<ExternalWindow>& frontToBack)>;
void waitForWindow(std::shared_ptr<WindowListSource> source, WindowPick pick, int maxTicks, int tickMilliseconds,
                   WindowWaitSchedule schedule, std::function<void(std::optional<ExternalWindow>)> completion);

// The pick of the program's window in front: the front-most ordinary window
// (neither desktop nor dock) when it belongs to the process `pid`.
WindowPick frontWindowOf(std::int32_t pid);

} // namespace glyphora
