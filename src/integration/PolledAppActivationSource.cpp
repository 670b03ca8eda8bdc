#include "integration/PolledAppActivationSource.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "platform/facilities/scripting/X11Desktop.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <utility>

namespace glyphora {

PolledAppActivationSource::PolledAppActivationSource(Probes probes, Schedule schedule)
    : probes_(std::move(probes)), schedule_(std::move(schedule))
{
}

void PolledAppActivationSource::addObserver(const AppWatcher& observer, Event event, Handler handler)
{
    handlers_[{&observer, event}] = std::move(handler);
    if (polling_)
        return;
    polling_ = true;
    ++generation_;
    // The first look comes at the next turn, once the observer has finished
    // registering; it notes the program in front without reporting it.
    const std::uint64_t generation = generation_;
    std::weak_ptr<PolledAppActivationSource> weak = weak_from_this();
    schedule_(std::chrono::milliseconds(0), [weak, generation] {
        auto self = weak.lock();
        if (!self || !self->polling_ || self->generation_ != generation)
            return;
        self->poll(true);
        self->scheduleNext();
    });
}

void PolledAppActivationSource::removeObserver(const AppWatcher& observer, Event event)
{
    handlers_.erase({&observer, event});
    if (!handlers_.empty() || !polling_)
        return;
    polling_ = false;
    ++generation_;
    lastPid_.reset();
    followed_.clear();
}

void PolledAppActivationSource::scheduleNext()
{
    if (!polling_)
        return;
    const std::uint64_t generation = generation_;
    std::weak_ptr<PolledAppActivationSource> weak = weak_from_this();
    schedule_(interval, [weak, generation] {
        auto self = weak.lock();
        if (!self || !self->polling_ || self->generation_ != generation)
            return;
        self->poll();
        self->scheduleNext();
    });
}

void PolledAppActivationSource::report(Event event, const RunningApp& app)
{
    // A handler may remove observations: the matching ones are copied first.
    std::vector<Handler> matching;
    for (const auto& [key, handler] : handlers_)
        if (key.second == event)
            matching.push_back(handler);
    for (const Handler& handler : matching)
        handler(app);
}

void PolledAppActivationSource::poll(bool first)
{
    const std::optional<std::int32_t> pid = probes_.activePid();
    if (pid != lastPid_) {
        lastPid_ = pid;
        RunningApp app;
        if (pid) {
            app.bundleIdentifier = probes_.identifier(*pid);
            if (!followed_.contains(*pid)) {
                if (followed_.size() >= maxFollowed) {
                    const auto oldest = std::min_element(followed_.begin(), followed_.end(), [](const auto& a, const auto& b) {
                        return a.second.first < b.second.first;
                    });
                    followed_.erase(oldest);
                }
                followed_[*pid] = {sightings_++, app.bundleIdentifier};
            }
        }
        if (!first)
            report(Event::didActivateApplication, app);
    }
    std::vector<std::pair<std::int32_t, std::optional<std::string>>> gone;
    for (const auto& [followedPid, entry] : followed_)
        if (!probes_.isRunning(followedPid))
            gone.emplace_back(followedPid, entry.second);
    for (const auto& [gonePid, identifier] : gone) {
        followed_.erase(gonePid);
        if (lastPid_ == gonePid)
            lastPid_.reset();
        report(Event::didTerminateApplication, RunningApp{identifier});
    }
}

std::optional<std::string> PolledAppActivationSource::executableName(std::int32_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(std::filesystem::path("/proc") / std::to_string(pid) / "exe", error);
    if (error)
        return std::nullopt;
    std::string name = exe.filename().string();
    // An executable replaced since it started (an upgrade) keeps its name.
    constexpr std::string_view deleted = " (deleted)";
    if (name.ends_with(deleted))
        name.erase(name.size() - deleted.size());
    if (name.empty())
        return std::nullopt;
    return name;
}

bool PolledAppActivationSource::processExists(std::int32_t pid)
{
    struct stat info {};
    return pid > 0 && ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0;
}

std::shared_ptr<AppActivationSource> makeDesktopActivationSource()
{
    static std::atomic<bool> told{false};
    if (!windowsystem::isX11()) {
        if (!told.exchange(true))
            Support::logger().info({"Watching other programs is unavailable on this desktop", windowsystem::name()});
        return std::make_shared<SilentAppActivationSource>();
    }
    std::shared_ptr<X11Desktop> desktop = X11Desktop::connect();
    if (!desktop) {
        if (!told.exchange(true))
            Support::logger().warning({"Watching other programs is unavailable: no X11 server"});
        return std::make_shared<SilentAppActivationSource>();
    }
    PolledAppActivationSource::Probes probes{[desktop] { return desktop->activeWindowPid(); }, &PolledAppActivationSource::executableName,
                                              &PolledAppActivationSource::processExists};
    return std::make_shared<PolledAppActivationSource>(
        std::move(probes), [](std::chrono::milliseconds pause, std::function<void()> work) {
            DispatchQueue::main().asyncAfter(pause, std::move(work));
        });
}

} // namespace glyphora
