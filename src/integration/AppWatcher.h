#pragma once
// Follows a chosen set of other programs for automatic activation: told when
// one of them becomes the active program or quits. The watcher observes its
// source of such reports only while the set is non-empty: assigning the
// first program registers it (activation, then termination), assigning the
// empty set removes it (in the same order), and assignments that keep the
// set empty or non-empty leave the registration as it is, so it is never
// made twice. The program active now (`current`) is forgotten, without a
// handler call, when it leaves the set. Going away removes both observations
// whether or not they were made.
//
// Watching "System" (every program that asks for fonts through the font
// request socket, which has no program of its own) reports it active at once,
// at every watch() that holds it, without changing `current`.
//
// The source is injected. On X11 the program's source looks at the active
// window (PolledAppActivationSource); Wayland tells no program of another
// program's activation, so there the source never reports and the
// registration is kept all the same. Used on its owner's thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace glyphora {

// A program the user chose, by its stored name.
using AppId = std::string;

// The name that stands for every program asking for fonts by socket.
inline const AppId systemApp = "System";

// A running program as the source reports it.
struct RunningApp {
    // Its desktop id, when the source knows it.
    std::optional<std::string> bundleIdentifier;
};

class AppWatcher;

// Where reports of other programs come from.
class AppActivationSource {
public:
    enum class Event { didActivateApplication, didTerminateApplication };
    using Handler = std::function<void(const RunningApp&)>;

    virtual ~AppActivationSource() = default;
    // Delivers the event to the handler, for the observer, until removed.
    virtual void addObserver(const AppWatcher& observer, Event event, Handler handler) = 0;
    // Removing an observation that was never made does nothing.
    virtual void removeObserver(const AppWatcher& observer, Event event) = 0;
};

// The source of a desktop that reports no other program's activation.
class SilentAppActivationSource final : public AppActivationSource {
public:
    void addObserver(const AppWatcher&, Event, Handler) override {}
    void removeObserver(const AppWatcher&, Event) override {}
};

class AppWatcher {
public:
    using ActivateHandler = std::function<void(const AppId&, const RunningApp&)>;
    using AppHandler = std::function<void(const AppId&)>;

    // `notifier` outlives the watcher's use of it (it is held until teardown).
    explicit AppWatcher(std::shared_ptr<AppActivationSource> notifier);
    ~AppWatcher();
    AppWatcher(const AppWatcher&) = delete;
    AppWatcher& operator=(const AppWatcher&) = delete;

    ActivateHandler onActivate;
    AppHandler onDeactivate;
    AppHandler onTerminate;
    // The watched name of a running program's identifier; when unset, the
    // identifier itself is the name.
    std::function<std::optional<AppId>(const std::string& identifier)> identify;

    const std::optional<AppId>& current() const { return current_; }
    const std::set<AppId>& watchers() const { return watchers_; }
    // Replaces the set of watched programs.
    void watch(std::set<AppId> apps);

    // The source's reports. A watched program that becomes active ends the
    // activity of the current one (onDeactivate, with a warning when it is the
    // same program) and becomes current (onActivate); any other program that
    // becomes active ends the current one's activity. A watched program that
    // quits is reported (onTerminate) and is no longer current.
    void didActivateApp(const RunningApp& app);
    void didTerminateApp(const RunningApp& app);

private:
    void watchersDidChange(const std::set<AppId>& old);
    std::optional<AppId> watchedId(const RunningApp& app) const;

    std::shared_ptr<AppActivationSource> notifier_;
    std::optional<AppId> current_;
    std::set<AppId> watchers_;
};

} // namespace glyphora
