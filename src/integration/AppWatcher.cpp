#include "integration/AppWatcher.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <utility>

namespace glyphora {

using Event = AppActivationSource::Event;

AppWatcher::AppWatcher(std::shared_ptr<AppActivationSource> notifier) : notifier_(std::move(notifier)) {}

AppWatcher::~AppWatcher()
{
    if (!notifier_)
        return;
    notifier_->removeObserver(*this, Event::didActivateApplication);
    notifier_->removeObserver(*this, Event::didTerminateApplication);
}

void AppWatcher::watch(std::set<AppId> apps)
{
    std::set<AppId> old = std::exchange(watchers_, std::move(apps));
    watchersDidChange(old);
    if (watchers_.contains(systemApp) && onActivate)
        onActivate(systemApp, RunningApp{});
}

void AppWatcher::watchersDidChange(const std::set<AppId>& old)
{
    if (current_ && !watchers_.contains(*current_))
        current_.reset();
    if (old.empty() == watchers_.empty() || !notifier_)
        return;
    if (old.empty()) {
        notifier_->addObserver(*this, Event::didActivateApplication, [this](const RunningApp& app) { didActivateApp(app); });
        notifier_->addObserver(*this, Event::didTerminateApplication,
                               [this](const RunningApp& app) { didTerminateApp(app); });
    } else {
        notifier_->removeObserver(*this, Event::didActivateApplication);
        notifier_->removeObserver(*this, Event::didTerminateApplication);
    }
}

std::optional<AppId> AppWatcher::watchedId(const RunningApp& app) const
{
    if (!app.bundleIdentifier)
        return std::nullopt;
    const auto id = identify ? identify(*app.bundleIdentifier) : std::optional<AppId>(*app.bundleIdentifier);
    if (id && watchers_.contains(*id))
        return id;
    return std::nullopt;
}

void AppWatcher::didActivateApp(const RunningApp& app)
{
    const auto id = watchedId(app);
    if (current_) {
        const AppId ended = *std::exchange(current_, std::nullopt);
        if (onDeactivate)
            onDeactivate(ended);
        if (ended == id)
            Support::logger().warning({"Activated already active app", app.bundleIdentifier.value_or("")});
    }
    if (!id)
        return;
    Support::logger().debug({"Did activate watched app", *id, app.bundleIdentifier.value_or("")});
    current_ = id;
    if (onActivate)
        onActivate(*id, app);
}

void AppWatcher::didTerminateApp(const RunningApp& app)
{
    const auto id = watchedId(app);
    if (!id)
        return;
    Support::logger().debug({"Did terminate watched app", *id, app.bundleIdentifier.value_or("")});
    if (onTerminate)
        onTerminate(*id);
    if (current_ == id)
        current_.reset();
}

} // namespace glyphora
