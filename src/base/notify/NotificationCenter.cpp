#include "base/notify/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace glyphora {

// The registry is shared with the entries, so a token that outlives its centre
// can still be destroyed safely.
struct NotificationCenter::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<ObserverToken::Entry>> entries;
};

struct NotificationCenter::ObserverToken::Entry {
    std::string name;
    const void* sender;
    Handler handler;
    std::atomic<bool> active{true};
    std::weak_ptr<Registry> registry;
};

void NotificationCenter::ObserverToken::remove()
{
    if (!entry_)
        return;
    entry_->active = false;
    if (auto registry = entry_->registry.lock()) {
        std::lock_guard lock(registry->mutex);
        auto& entries = registry->entries;
        entries.erase(std::remove(entries.begin(), entries.end(), entry_), entries.end());
    }
    // The handler itself may be running right now (this may be called from it),
    // so it is released with the last reference, not here.
    entry_.reset();
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() { removeAllObservers(); }

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may be removed and notifications posted from
    // other threads while the process exits.
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::resetDefaultCenter() { defaultCenter().removeAllObservers(); }

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, const void* sender,
                                                          Handler handler)
{
    if (name.empty())
        throw std::invalid_argument("a notification observer needs a name");
    auto entry = std::make_shared<ObserverToken::Entry>();
    entry->name = name;
    entry->sender = sender;
    entry->handler = std::move(handler);
    entry->registry = registry_;
    {
        std::lock_guard lock(registry_->mutex);
        registry_->entries.push_back(entry);
    }
    return Token(new ObserverToken(std::move(entry)));
}

void NotificationCenter::post(const std::string& name, const void* sender, UserInfo userInfo)
{
    if (name.empty())
        throw std::invalid_argument("a notification needs a name");
    std::vector<std::shared_ptr<ObserverToken::Entry>> receivers;
    {
        std::lock_guard lock(registry_->mutex);
        for (const auto& entry : registry_->entries) {
            if (entry->name == name && (!entry->sender || entry->sender == sender))
                receivers.push_back(entry);
        }
    }
    const Notification notification{name, sender, std::move(userInfo)};
    for (const auto& entry : receivers) {
        // An observer removed by an earlier handler of this delivery is skipped.
        if (entry->active.load() && entry->handler)
            entry->handler(notification);
    }
}

void NotificationCenter::removeAllObservers()
{
    std::vector<std::shared_ptr<ObserverToken::Entry>> removed;
    {
        std::lock_guard lock(registry_->mutex);
        removed.swap(registry_->entries);
    }
    for (const auto& entry : removed)
        entry->active = false;
}

} // namespace glyphora
