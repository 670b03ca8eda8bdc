#pragma once
// The windows a drag out of the program can tell apart on Linux: only the
// program's own top-level windows (Linux lists no other program's windows),
// numbered by their native window ids, front-most (active) first. Also the
// timer-based wait for a window of a given program. Main thread.

#include "platform/scripting/ExternalWindow.h"
#include "ui/TimerError.h"

#include <functional>
#include <string>
#include <variant>

class QObject;

namespace glyphora {

class QtWindowList final : public WindowListSource {
public:
    std::int32_t ownPid() const override;
    bool listsOtherPrograms() const override { return false; }
    std::vector<nlohmann::json> windowInfos(bool aboveMainWindow) override;
    std::int64_t windowNumberAt(Point screenPoint) override;
    std::optional<std::string> programIdentifier(std::int32_t pid) override;
};

// Waits, without blocking, for a window whose program has the identifier:
// every 0.1 s the source's windows are listed (front first) and the first
// match completes the wait; after `maxTicks` ticks without one, the
// completion gets TimerError::timeout (on the eleventh tick for 10). The
// completion is called once. `context` (may be null) stops the wait unheard
// when destroyed; the source outlives the wait.
using WindowWaitResult = std::variant<ExternalWindow, TimerError>;
void waitForWindow(WindowListSource& source, const std::string& identifier, bool aboveMainWindow, int maxTicks,
                   std::function<void(WindowWaitResult)> completion, QObject* context = nullptr);

} // namespace glyphora
