#pragma once
// A snapshot of one on-screen window of any program, and the source that
// lists them. Frames are in screen coordinates with the origin at the top
// left of the primary screen and y growing downwards.
//
// Linux gives a program no list of other programs' windows (Wayland none at
// all), so the desktop's source lists only this program's own top-level
// windows (ui/qt/QtWindowList); tests give a fake. Nothing here changes a
// window. Main thread.

#include "foundation/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Window layers, front-most last; the values only need to be ordered.
namespace WindowLevel {
inline constexpr std::int32_t desktopIcon = -20;
inline constexpr std::int32_t normal = 0;
inline constexpr std::int32_t utility = 19;
inline constexpr std::int32_t dock = 20;
inline constexpr std::int32_t mainMenu = 24;
inline constexpr std::int32_t status = 25;
} // namespace WindowLevel

struct ExternalWindow {
    std::int32_t pid = 0;
    std::int64_t windowNumber = 0;
    Rect frame;
    std::int32_t layer = 0;
    std::optional<std::string> owner;

    friend bool operator==(const ExternalWindow&, const ExternalWindow&) = default;

    // From a window-info map: "windowNumber" (a number, read as an integer),
    // "bounds" (an object of the numbers "X", "Y", "Width", "Height"), "pid"
    // and "layer" (32-bit integers) are required; "ownerName" is optional
    // (anything but a string gives none). None when a required entry is
    // missing or of another kind.
    static std::optional<ExternalWindow> fromInfo(const nlohmann::json& info);
};

class WindowListSource {
public:
    virtual ~WindowListSource() = default;
    // This program's process id.
    virtual std::int32_t ownPid() const = 0;
    // Whether the windows of other programs are listed at all.
    virtual bool listsOtherPrograms() const = 0;
    // Window-info maps, front to back: all on-screen windows, or only those
    // above the program's main window when asked and there is one.
    virtual std::vector<nlohmann::json> windowInfos(bool aboveMainWindow) = 0;
    // The number of the front-most window at a screen point; 0 for none.
    virtual std::int64_t windowNumberAt(Point screenPoint) = 0;
    // The identifier of the program running as `pid` (its desktop id or
    // executable path); none when unknown.
    virtual std::optional<std::string> programIdentifier(std::int32_t pid) = 0;

    // The windows of windowInfos() that read; the others are skipped.
    std::vector<ExternalWindow> all(bool aboveMainWindow);
};

} // namespace glyphora
