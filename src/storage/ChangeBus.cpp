#include "storage/ChangeBus.h"

#include "foundation/Logger.h"

#include <algorithm>

namespace glyphora {

ChangeBus& ChangeBus::shared()
{
    static ChangeBus bus;
    return bus;
}

std::shared_ptr<ChangeBus::Listener> ChangeBus::subscribe(std::function<void(const ChangeSet&)> handler)
{
    auto listener = std::make_shared<Listener>(std::move(handler));
    listeners_.withLock([&](std::vector<std::weak_ptr<Listener>>& listeners) {
        std::erase_if(listeners, [](const std::weak_ptr<Listener>& weak) { return weak.expired(); });
        listeners.push_back(listener);
    });
    return listener;
}

void ChangeBus::post(const ChangeSet& changes)
{
    // Called outside the lock, so a listener may subscribe or post itself.
    const auto snapshot = listeners_.value();
    for (const auto& weak : snapshot) {
        auto listener = weak.lock();
        if (!listener)
            continue;
        // The write is committed; a failing listener must not make it look failed.
        try {
            (*listener)(changes);
        } catch (const std::exception& error) {
            Logger::error({"Change listener failed", changes.database(), error.what()});
        } catch (...) {
            Logger::error({"Change listener failed", changes.database()});
        }
    }
}

} // namespace glyphora
