#pragma once
// What kind of place a drag out of the program is over: one of the
// program's own windows, a file manager (a receiver of files), another
// program's window, or a place that cannot take the drop. A drag source asks
// on every pointer move, so what is learnt is cached: a window classified
// once is answered without listing the windows again, and the list is read
// again only when the window at the point is not in it. The caches live as
// long as the object.
//
// On Linux no other program's window is listed (WindowListSource): a point
// over none of the program's windows is a file manager's, since any program
// that takes files from a drag does so as a file manager does, and no
// program switches fonts on request. Main thread.

#include "platform/scripting/ExternalWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

    // The file manager's identifier (the name it owns on the session bus).
    static constexpr const char* fileManagerIdentifier = "org.freedesktop.FileManager1";
    // Notification banners never take drops.
    static constexpr const char* notificationsIdentifier = "org.freedesktop.Notifications";
    // Drop shelves whose panel and status windows still take drops.
    const std::vector<std::string> allowedPrefixes{"com.aptonic.Dropzone", "at.EternalStorms.Yoink"};

    // The source outlives the object.
    explicit ExternalDragDestination(WindowListSource& source);
    virtual ~ExternalDragDestination() = default;

    // `screenPoint` top-down, in the coordinates of the windows' frames.
    virtual Destination destination(Point screenPoint);
    virtual Destination destination(const ExternalWindow& window);
    virtual bool isSupported(const ExternalWindow& window, const std::optional<std::string>& identifier) const;
    // The first cached window under the point that a drop may land on.
    virtual std::optional<ExternalWindow> window(Point screenPoint) const;

    // "intern", "finder", "unsupported", or "extern " and the owner's
    // identifier (its process id when it has none).
    std::string describe(const Destination& destination) const;

    const std::vector<ExternalWindow>& cachedWindows() const { return cachedWindows_; }
    const std::map<std::int64_t, Destination>& cachedDestinations() const { return cachedDestinations_; }

private:
    const ExternalWindow* cachedWindow(std::int64_t number) const;

    WindowListSource& source_;
    std::vector<ExternalWindow> cachedWindows_;
    std::map<std::int64_t, Destination> cachedDestinations_;
    std::int32_t ownPid_;
};

} // namespace glyphora
