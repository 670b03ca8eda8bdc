#include "platform/facilities/scripting/ExternalWindow.h"

#include <memory>

namespace glyphora {

bool ExternalWindow::contains(Point point) const
{
    // The top and left edges belong to the window, the others to its neighbours.
    return point.x >= frame.origin.x && point.y >= frame.origin.y && point.x < frame.origin.x + frame.size.width &&
           point.y < frame.origin.y + frame.size.height;
}

namespace {

struct WindowWait : std::enable_shared_from_this<WindowWait> {
    std::shared_ptr<WindowListSource> source;
    WindowPick pick;
    int maxTicks = 0;
    int tickMilliseconds = 0;
    WindowWaitSchedule schedule;
    std::function<void(std::optional<ExternalWindow>)> completion;
    int ticks = 0;

    void look()
    {
        if (std::optional<ExternalWindow> found = pick(source->windows())) {
            completion(std::move(found));
            return;
        }
        if (ticks >= maxTicks) {
            completion(std::nullopt);
            return;
        }
        ++ticks;
        schedule(tickMilliseconds, [self = shared_from_this()] { self->look(); });
    }
};

} // namespace

void waitForWindow(std::shared_ptr<WindowListSource> source, WindowPick pick, int maxTicks, int tickMilliseconds,
                   WindowWaitSchedule schedule, std::function<void(std::optional<ExternalWindow>)> completion)
{
    auto wait = std::make_shared<WindowWait>();
    wait->source = std::move(source);
    wait->pick = std::move(pick);
    wait->maxTicks = maxTicks;
    wait->tickMilliseconds = tickMilliseconds;
    wait->schedule = std::move(schedule);
    wait->completion = std::move(completion);
    wait->look();
}

WindowPick frontWindowOf(std::int32_t pid)
{
    return [pid](const std::vector<ExternalWindow>& frontToBack) -> std::optional<ExternalWindow> {
        for (const ExternalWindow& window : frontToBack) {
            if (window.layer == WindowLayer::desktop || window.layer == WindowLayer::dock)
                continue;
            if (window.pid == pid)
                return window;
            return std::nullopt;
        }
        return std::nullopt;
    };
}

} // namespace glyphora
