#pragma once
// What kind of place a drag out of the program is over: one of the
// program's own windows (intern), the desktop's file manager (finder: its
// windows and the desktop it draws), another program's window (extern, with
// that program's process id), or a place that takes no drop (unsupported:
// panels and docks, notification bubbles, a desktop no file manager draws,
// no window at all).
//
// A drag asks on every move, so what is learnt is kept: a window classified
// once is answered from the cache, and the windows are listed again only
// when the one under the point is not among those listed last. The caches
// live as long as the object; a drag source keeps one for its life or makes
// one per drag.
//
// Where the source lists no other program's windows (Wayland), everything
// outside the program's own windows is unsupported. Main thread.

#include "platform/facilities/scripting/ExternalWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glyphora {

class ExternalDragDestination {
public:
    struct Extern {
        std::int32_t pid = 0;
        friend bool operator==(const Extern&, const Extern&) = default;
    };
    struct Intern {
        friend bool operator==(const Intern&, const Intern&) = default;
    };
    struct Finder {
        friend bool operator==(const Finder&, const Finder&) = default;
    };
    struct Unsupported {
        friend bool operator==(const Unsupported&, const Unsupported&) = default;
    };
    using Destination = std::variant<Extern, Intern, Finder, Unsupported>;

    // The window classes of the common file managers and of the desktops
    // they draw, compared without regard to case.
    static const std::vector<std::string>& fileManagerClasses();
    static bool isFileManager(std::string_view owner);

    // The source is shared with whoever else lists windows.
    explicit ExternalDragDestination(std::shared_ptr<WindowListSource> source);
    virtual ~ExternalDragDestination() = default;

    // The place under a point in root coordinates.
    virtual Destination destination(Point point);
    virtual Destination destination(const ExternalWindow& window) const;
    // Whether a drop is offered to the window at all.
    virtual bool isSupported(const ExternalWindow& window) const;
    // The first listed window whose frame holds the point.
    std::optional<ExternalWindow> window(Point point) const;

    // "intern", "finder", "unsupported", or "extern " and the owner's name
    // (its process id when it has none).
    std::string describe(const Destination& destination) const;

    const std::vector<ExternalWindow>& cachedWindows() const { return cachedWindows_; }
    const std::map<std::int64_t, Destination>& cachedDestinations() const { return cachedDestinations_; }
    std::int32_t ownPid() const { return ownPid_; }

private:
    const ExternalWindow* cachedWindow(std::int64_t number) const;

    std::shared_ptr<WindowListSource> source_;
    std::vector<ExternalWindow> cachedWindows_;
    std::map<std::int64_t, Destination> cachedDestinations_;
    std::int32_t ownPid_;
};

} // namespace glyphora
