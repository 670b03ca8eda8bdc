#include "integration/AutoActivationManager.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <set>
#include <utility>

namespace glyphora {

namespace {

std::vector<std::string> rawValues(const std::vector<ClientApp>& apps)
{
    std::vector<std::string> names;
    names.reserve(apps.size());
    for (const auto app : apps)
        names.push_back(rawValue(app));
    return names;
}

} // namespace

AutoActivationManager::AutoActivationManager(std::shared_ptr<ActivatorMaking> factory, FontFinder fontFinder,
                                             FontActivation fontActivation, AutoActivationStorage storage,
                                             std::shared_ptr<AppActivationSource> activationSource)
    : factory_(std::move(factory)), fontFinder_(std::move(fontFinder)), fontActivation_(std::move(fontActivation)),
      storage_(storage), activationSource_(std::move(activationSource))
{
}

AppWatcher& AutoActivationManager::watcher()
{
    if (watcher_)
        return *watcher_;
    watcher_ = std::make_unique<AppWatcher>(activationSource_);
    std::weak_ptr<AutoActivationManager> weak = weak_from_this();
    watcher_->identify = [](const std::string& identifier) -> std::optional<AppId> {
        if (auto app = clientAppForIdentifier(identifier))
            return rawValue(*app);
        return std::nullopt;
    };
    watcher_->onActivate = [weak](const AppId& id, const RunningApp& app) {
        auto self = weak.lock();
        auto client = clientApp(id);
        if (self && client)
            self->startActivator(*client, app);
    };
    watcher_->onDeactivate = [weak](const AppId& id) {
        auto self = weak.lock();
        auto client = clientApp(id);
        if (self && client)
            self->pauseActivator(*client);
    };
    watcher_->onTerminate = [weak](const AppId& id) {
        auto self = weak.lock();
        auto client = clientApp(id);
        if (self && client)
            self->appTerminated(*client);
    };
    return *watcher_;
}

void AutoActivationManager::enable(const std::vector<ClientApp>& apps, std::optional<bool> interactiveInstall,
                                   std::function<void()> completion)
{
    if (interactiveInstall && std::any_of(apps.begin(), apps.end(), isScriptBacked)) {
        std::weak_ptr<AutoActivationManager> weak = weak_from_this();
        factory_->installScripts(!*interactiveInstall, [weak, apps, completion](const Result<Void>& result) {
            if (auto self = weak.lock())
                self->finishScriptInstall(result, apps, completion);
        });
        return;
    }
    storage_.add(apps);
    applyEnabledApps();
    if (completion)
        completion();
}

void AutoActivationManager::finishScriptInstall(const Result<Void>& result, const std::vector<ClientApp>& apps,
                                                const std::function<void()>& completion)
{
    if (isSuccess(result)) {
        storage_.add(apps);
    } else {
        Support::logger().warning({"Could not install auto activators", errorDescription(std::get<1>(result))});
        auto enabled = storage_.enabledApps();
        std::erase_if(enabled, isScriptBacked);
        storage_.setEnabledApps(enabled);
    }
    applyEnabledApps();
    if (completion)
        completion();
}

void AutoActivationManager::applyEnabledApps()
{
    const auto enabled = storage_.enabledApps();
    Support::logger().info({"Enabling auto activation", rawValues(enabled)});
    const std::set<ClientApp> wanted(enabled.begin(), enabled.end());
    std::vector<std::shared_ptr<AutoActivatable>> unwanted;
    for (const auto& [app, activator] : running_)
        if (!wanted.contains(app))
            unwanted.push_back(activator);
    for (const auto& activator : unwanted)
        stopActivator(activator);
    std::set<AppId> watched;
    for (const auto app : enabled)
        watched.insert(rawValue(app));
    watcher().watch(std::move(watched));
}

void AutoActivationManager::startActivator(ClientApp app, const RunningApp& running)
{
    if (auto held = running_.find(app); held != running_.end()) {
        held->second->setActive(true);
        return;
    }
    auto activator = factory_->makeActivator(app, fontFinder_);
    if (!activator) {
        Support::logger().warning({"Could not get activator", rawValue(app)});
        return;
    }
    Support::logger().info({"Starting auto activation", rawValue(activator->id())});
    running_[activator->id()] = activator;
    noteHeld(activator->id(), true);
    std::weak_ptr<AutoActivationManager> weak = weak_from_this();
    std::weak_ptr<AutoActivatable> weakActivator = activator;
    activator->start(running, [weak, weakActivator](const Result<std::vector<std::string>>& result) {
        auto self = weak.lock();
        auto started = weakActivator.lock();
        if (self && started)
            self->activatorStarted(started, result);
    });
}

void AutoActivationManager::pauseActivator(ClientApp app)
{
    if (auto held = running_.find(app); held != running_.end())
        held->second->setActive(false);
}

void AutoActivationManager::appTerminated(ClientApp app)
{
    if (auto held = running_.find(app); held != running_.end())
        stopActivator(held->second);
}

bool AutoActivationManager::isHeld(const std::shared_ptr<AutoActivatable>& activator) const
{
    auto held = running_.find(activator->id());
    return held != running_.end() && held->second == activator;
}

void AutoActivationManager::stopActivator(const std::shared_ptr<AutoActivatable>& activator)
{
    // Hold it while it stops: it may be the last reference.
    const auto keep = activator;
    Support::logger().info({"Stopping auto activation", rawValue(keep->id())});
    keep->stop();
    if (isHeld(keep)) {
        running_.erase(keep->id());
        noteHeld(keep->id(), false);
    }
}

void AutoActivationManager::activatorStarted(const std::shared_ptr<AutoActivatable>& activator,
                                             const Result<std::vector<std::string>>& result)
{
    // The answer of an activator no longer held (stopped, or replaced by a
    // newer one for the same program) changes nothing.
    if (!isHeld(activator))
        return;
    if (!isSuccess(result)) {
        stopActivator(activator);
        return;
    }
    Support::logger().info({"Installed activator", rawValue(activator->id())});
    activate(std::get<0>(result), activator->id());
}

void AutoActivationManager::stop()
{
    std::vector<std::shared_ptr<AutoActivatable>> held;
    for (const auto& entry : running_)
        held.push_back(entry.second);
    for (const auto& activator : held)
        stopActivator(activator);
    watcher().watch({});
}

void AutoActivationManager::handleRequest(const std::vector<std::string>& postScriptNames,
                                          const std::optional<std::string>& requestingApp)
{
    const auto app = requestingApp ? clientApp(*requestingApp) : std::nullopt;
    if (!app) {
        Support::logger().debug({"Denied activation request", requestingApp.value_or("unknown")});
        return;
    }
    activate(postScriptNames, *app);
}

void AutoActivationManager::noteHeld(ClientApp app, bool held)
{
    std::lock_guard lock(heldMutex_);
    if (held)
        held_.insert(app);
    else
        held_.erase(app);
}

std::optional<std::string> AutoActivationManager::refusal(const std::optional<std::string>& requestingApp) const
{
    if (!requestingApp)
        return "no requestingApp named";
    // The name is the caller's: it is not repeated back.
    const auto app = clientApp(*requestingApp);
    if (!app)
        return "requestingApp is not a program that may ask for fonts";
    std::lock_guard lock(heldMutex_);
    if (!held_.contains(*app))
        return "automatic activation is off for " + std::string(rawValue(*app)) + " or it is not running";
    return std::nullopt;
}

std::vector<std::string> AutoActivationManager::unknownNames(const std::vector<std::string>& postScriptNames) const
{
    std::vector<std::string> unknown;
    for (const auto& name : postScriptNames)
        if (fontFinder_(namePredicate(name)).empty())
            unknown.push_back(name);
    return unknown;
}

StorePredicate AutoActivationManager::namePredicate(const std::string& name)
{
    const auto trimmed = trimmingWhiteSpaceAndNewlines(name);
    using Op = StorePredicate::Operator;
    return StorePredicate::anyOf({StorePredicate::compare("name", Op::equalCaseInsensitive, trimmed),
                                  StorePredicate::compare("displayName", Op::equalCaseInsensitive, trimmed)});
}

void AutoActivationManager::activate(const std::vector<std::string>& postScriptNames, ClientApp app)
{
    if (postScriptNames.empty()) {
        Support::logger().debug({"Empty activation request", rawValue(app)});
        return;
    }
    if (!running_.contains(app)) {
        Support::logger().debug({"Disabled activation request", postScriptNames, rawValue(app)});
        return;
    }
    std::vector<ManagedFont> fonts;
    for (const auto& name : postScriptNames) {
        auto found = fontFinder_(namePredicate(name));
        fonts.insert(fonts.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    Support::logger().info({"Requested auto activation", rawValue(app), postScriptNames, fonts.size()});
    if (fontActivation_)
        fontActivation_(fonts);
}

} // namespace glyphora
