#include "platform/scripting/ExternalDragDestination.h"

#include <algorithm>

namespace glyphora {

namespace {

Rect grown(Rect rect, double by)
{
    return {{rect.origin.x - by, rect.origin.y - by}, {rect.size.width + 2 * by, rect.size.height + 2 * by}};
}

// Top-down rectangles: the top and left edges belong to the rectangle.
bool holds(const Rect& rect, Point point)
{
    return point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y < rect.origin.y + rect.size.height;
}

} // namespace

ExternalDragDestination::ExternalDragDestination(WindowListSource& source)
    : source_(source), ownPid_(source.ownPid())
{
}

const ExternalWindow* ExternalDragDestination::cachedWindow(std::int64_t number) const
{
    const auto found = std::find_if(cachedWindows_.begin(), cachedWindows_.end(),
                                    [number](const ExternalWindow& w) { return w.windowNumber == number; });
    return found == cachedWindows_.end() ? nullptr : &*found;
}

ExternalDragDestination::Destination ExternalDragDestination::destination(Point screenPoint)
{
    const std::int64_t number = source_.windowNumberAt(screenPoint);
    if (number == 0) {
        if (!source_.listsOtherPrograms())
            return Finder{};
        return Unsupported{};
    }
    if (const auto cached = cachedDestinations_.find(number); cached != cachedDestinations_.end())
        return cached->second;
    const ExternalWindow* known = cachedWindow(number);
    if (!known) {
        cachedWindows_ = source_.all(false);
        known = cachedWindow(number);
    }
    if (known) {
        const Destination answer = destination(*known);
        cachedDestinations_.emplace(number, answer);
        return answer;
    }
    if (const auto under = window(screenPoint))
        return destination(*under);
    return source_.listsOtherPrograms() ? Destination{Unsupported{}} : Destination{Finder{}};
}

ExternalDragDestination::Destination ExternalDragDestination::destination(const ExternalWindow& window)
{
    if (window.pid == ownPid_)
        return Intern{};
    const std::optional<std::string> identifier = source_.programIdentifier(window.pid);
    if (!isSupported(window, identifier))
        return Unsupported{};
    if (identifier == fileManagerIdentifier)
        return Finder{};
    return Extern{window.pid};
}

bool ExternalDragDestination::isSupported(const ExternalWindow& window,
                                          const std::optional<std::string>& identifier) const
{
    if (window.layer == WindowLevel::dock || window.layer == WindowLevel::mainMenu ||
        window.layer == WindowLevel::status) {
        return identifier && std::any_of(allowedPrefixes.begin(), allowedPrefixes.end(), [&](const std::string& p) {
                   return identifier->starts_with(p);
               });
    }
    return !identifier || *identifier != notificationsIdentifier;
}

std::optional<ExternalWindow> ExternalDragDestination::window(Point screenPoint) const
{
    for (const ExternalWindow& w : cachedWindows_) {
        std::optional<Rect> test;
        if (w.layer >= WindowLevel::normal && w.layer <= WindowLevel::utility)
            test = grown(w.frame, 4);
        else if (w.layer == WindowLevel::desktopIcon)
            test = grown(w.frame, 4);
        if (test && holds(*test, screenPoint))
            return w;
    }
    return std::nullopt;
}

std::string ExternalDragDestination::describe(const Destination& destination) const
{
    if (std::holds_alternative<Intern>(destination))
        return "intern";
    if (std::holds_alternative<Finder>(destination))
        return "finder";
    if (std::holds_alternative<Unsupported>(destination))
        return "unsupported";
    const std::int32_t pid = std::get<Extern>(destination).pid;
    const std::optional<std::string> identifier = source_.programIdentifier(pid);
    return "extern " + (identifier && !identifier->empty() ? *identifier : std::to_string(pid));
}

} // namespace glyphora
