#include "storage/live/CollectionChangeNotifier.h"

#include "foundation/Logger.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"

#include <vector>

namespace glyphora {

// Stands between a late subscriber and the hub until the subscriber has had
// its initial change: updates are dropped (the subscriber loads the collection
// whole when its initial arrives, changes included), errors are kept for after it.
struct CollectionChangeNotifier::Gate {
    explicit Gate(Callback callback) : callback(std::move(callback)) {}

    void receive(const CollectionChange& change)
    {
        if (isOpen) {
            callback(change);
        } else if (change.isInitial()) {
            open();
        } else if (change.asError()) {
            held.push_back(change);
        }
    }

    void open()
    {
        if (isOpen)
            return;
        isOpen = true;
        callback(CollectionChange::initial());
        auto errors = std::move(held);
        held.clear();
        for (const auto& error : errors)
            callback(error);
    }

    Callback callback;
    bool isOpen = false;
    std::vector<CollectionChange> held;
};

Notifier::SubscriptionPtr CollectionChangeNotifier::subscribe(Callback callback)
{
    if (!isInitialNotified_)
        return notifier_.subscribe(std::move(callback));

    assertMainThread("a late subscription to a collection");
    auto gate = std::make_shared<Gate>(std::move(callback));
    auto subscription = notifier_.subscribe([gate](const CollectionChange& change) { gate->receive(change); });
    DispatchQueue::main().async([gate, weak = std::weak_ptr(subscription)] {
        const auto alive = weak.lock();
        if (!alive)
            return; // released before its turn: it receives nothing
        if (gate->isOpen)
            return; // an initial notified meanwhile already reached it
        Logger::debug({"Notify late subscriber of initial"});
        gate->open();
    });
    return subscription;
}

Notifier::SubscriptionPtr CollectionChangeNotifier::subscribeCurrent(Version version, Callback callback)
{
    // A subscriber behind the collection has missed changes whose positions
    // it can no longer place: it reads the collection anew, then follows.
    const bool behind = version != version_;
    auto subscription = notifier_.subscribe(std::move(callback));
    if (behind) {
        Logger::debug({"Notify a subscriber behind its collection of initial"});
        (*subscription)(CollectionChange::initial());
    }
    return subscription;
}

void CollectionChangeNotifier::notify(const CollectionChange& change)
{
    if (change.isInitial())
        isInitialNotified_ = true;
    // Counted before the subscribers hear of it: one that subscribes while
    // they do has read the collection with this change in it.
    if (!change.asError())
        ++version_;
    notifier_.notify(change);
}

} // namespace glyphora
