#include "platform/facilities/scripting/ExternalDragDestination.h"

#include <algorithm>
#include <cctype>

namespace glyphora {

const std::vector<std::string>& ExternalDragDestination::fileManagerClasses()
{
    // Both the names the file managers give their windows and those of the
    // desktops they draw (the desktop window of a file manager is its own).
    static const std::vector<std::string> classes{
        "nautilus", "org.gnome.nautilus", "nautilus-desktop", "desktop-icons", "dolphin", "org.kde.dolphin",
        "plasmashell", "thunar", "xfdesktop", "nemo", "nemo-desktop", "caja", "pcmanfm", "pcmanfm-qt",
    };
    return classes;
}

bool ExternalDragDestination::isFileManager(std::string_view owner)
{
    std::string lower(owner);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& classes = fileManagerClasses();
    return std::find(classes.begin(), classes.end(), lower) != classes.end();
}

ExternalDragDestination::ExternalDragDestination(std::shared_ptr<WindowListSource> source)
    : source_(std::move(source)), ownPid_(source_ ? source_->ownPid() : 0)
{
}

const ExternalWindow* ExternalDragDestination::cachedWindow(std::int64_t number) const
{
    const auto found = std::find_if(cachedWindows_.begin(), cachedWindows_.end(),
                                    [number](const ExternalWindow& w) { return w.windowNumber == number; });
    return found == cachedWindows_.end() ? nullptr : &*found;
}

ExternalDragDestination::Destination ExternalDragDestination::destination(Point point)
{
    if (!source_)
        return Unsupported{};
    const std::int64_t number = source_->windowNumberAt(point);
    if (number == 0)
        return Unsupported{};
    if (const auto cached = cachedDestinations_.find(number); cached != cachedDestinations_.end())
        return cached->second;
    const ExternalWindow* known = cachedWindow(number);
    if (!known) {
        cachedWindows_ = source_->windows();
        known = cachedWindow(number);
    }
    if (known) {
        const Destination answer = destination(*known);
        cachedDestinations_.emplace(number, answer);
        return answer;
    }
    // The window went away between the two readings: the listed one there, unkept.
    if (const auto under = window(point))
        return destination(*under);
    return Unsupported{};
}

ExternalDragDestination::Destination ExternalDragDestination::destination(const ExternalWindow& window) const
{
    if (window.pid != 0 && window.pid == ownPid_)
        return Intern{};
    if (!source_ || !source_->listsOtherPrograms() || !isSupported(window))
        return Unsupported{};
    if (window.owner && isFileManager(*window.owner))
        return Finder{};
    // The desktop itself takes files only where a file manager draws it.
    if (window.layer == WindowLayer::desktop)
        return Unsupported{};
    return Extern{window.pid};
}

bool ExternalDragDestination::isSupported(const ExternalWindow& window) const
{
    // A notification bubble goes away by itself and takes no drop.
    return window.layer != WindowLayer::dock && window.layer != WindowLayer::notification;
}

std::optional<ExternalWindow> ExternalDragDestination::window(Point point) const
{
    for (const ExternalWindow& w : cachedWindows_)
        if (w.contains(point))
            return w;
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
    for (const ExternalWindow& w : cachedWindows_)
        if (w.pid == pid && w.owner && !w.owner->empty())
            return "extern " + *w.owner;
    return "extern " + std::to_string(pid);
}

} // namespace glyphora
