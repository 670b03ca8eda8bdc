#pragma once
// Reports of other programs' activation and termination made by looking:
// every half second the program owning the active window is read (on X11 the
// window manager's _NET_ACTIVE_WINDOW and its _NET_WM_PID); a change of
// program is reported as its activation, by the file name of its executable
// (/proc/<pid>/exe); the program in front when the looking starts is not
// reported. A program seen once is followed until its process
// is gone from /proc, which is reported as its termination. The looking
// runs only while someone observes. Main thread only.
//
// makeDesktopActivationSource() gives this source on X11 and, elsewhere,
// one that never reports (logged once): Wayland tells no program of
// another's windows.

#include "integration/AppWatcher.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class PolledAppActivationSource final : public AppActivationSource,
                                        public std::enable_shared_from_this<PolledAppActivationSource> {
public:
    struct Probes {
        // The process id of the active window's program, when there is one.
        std::function<std::optional<std::int32_t>()> activePid;
        // The identifier of a running process; none when unknown.
        std::function<std::optional<std::string>(std::int32_t pid)> identifier;
        // Whether the process still runs.
        std::function<bool(std::int32_t pid)> isRunning;
    };
    using Schedule = std::function<void(std::chrono::milliseconds pause, std::function<void()> work)>;

    static constexpr std::chrono::milliseconds interval{500};
    // Processes followed for their termination at most; the oldest is dropped.
    static constexpr std::size_t maxFollowed = 256;

    PolledAppActivationSource(Probes probes, Schedule schedule);

    void addObserver(const AppWatcher& observer, Event event, Handler handler) override;
    void removeObserver(const AppWatcher& observer, Event event) override;

    // One look; done by the schedule every interval while observed. The
    // first look of an observation only notes the program in front (it is
    // followed, not reported): a program already active when watching begins
    // is reported once it becomes active again.
    void poll(bool first = false);

    // The file name of /proc/<pid>/exe.
    static std::optional<std::string> executableName(std::int32_t pid);
    static bool processExists(std::int32_t pid);

private:
    void report(Event event, const RunningApp& app);
    void scheduleNext();

    Probes probes_;
    Schedule schedule_;
    std::map<std::pair<const AppWatcher*, Event>, Handler> handlers_;
    std::optional<std::int32_t> lastPid_;
    // pid → identifier, with the order of first sight for dropping the oldest.
    std::map<std::int32_t, std::pair<std::uint64_t, std::optional<std::string>>> followed_;
    std::uint64_t sightings_ = 0;
    std::uint64_t generation_ = 0;
    bool polling_ = false;
};

std::shared_ptr<AppActivationSource> makeDesktopActivationSource();

} // namespace glyphora
