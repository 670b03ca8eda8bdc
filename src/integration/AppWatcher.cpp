#include "integration/AppWatcher.h"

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
    if (app.bundleIdentifier && watchers_.contains(*app.bundleIdentifier))
        return *app.bundleIdentifier;
    return std::nullopt;
}

void AppWatcher::didActivateApp(const RunningApp& app)
{
    const auto id = watchedId(app);
    if (current_ && current_ != id) {
        const AppId ended = *std::exchange(current_, std::nullopt);
        if (onDeactivate)
            onDeactivate(ended);
    }
    if (!id || current_ == id)
        return;
    current_ = id;
    if (onActivate)
        onActivate(*id, app);
}

void AppWatcher::didTerminateApp(const RunningApp& app)
{
    const auto id = watchedId(app);
    if (!id)
        return;
    if (current_ == id)
        current_.reset();
    if (onTerminate)
        onTerminate(*id);
}

} // namespace glyphora
