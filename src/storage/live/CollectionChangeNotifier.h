#pragma once
// The hub that fans the changes of one live collection out to any number of
// subscribers, on the main thread. Once an initial change has passed through
// it, a new subscriber that has not read the collection (subscribe()) gets an
// initial of its own, queued on the main queue; until that replay reaches it,
// the subscriber receives no update (the collection it will load already
// holds those changes), and an error notified meanwhile follows the replayed
// initial. A subscriber that has read the collection (subscribeCurrent())
// gets no replay: the changes after the version it read, at once.

#include "storage/live/Notifier.h"

namespace glyphora {

class CollectionChangeNotifier final : public Notifier {
public:
    CollectionChangeNotifier() = default;
    CollectionChangeNotifier(const CollectionChangeNotifier&) = delete;
    CollectionChangeNotifier& operator=(const CollectionChangeNotifier&) = delete;

    // Registers the callback at once. After the first initial change this must
    // run on the main thread (anywhere else the process ends with a message).
    [[nodiscard]] SubscriptionPtr subscribe(Callback callback) override;
    // Main thread.
    [[nodiscard]] SubscriptionPtr subscribeCurrent(Version version, Callback callback) override;
    Version deliveredVersion() const override { return version_; }

    // Hands the change to every live subscriber, oldest first, on the calling thread.
    void notify(const CollectionChange& change);

    bool isInitialNotified() const { return isInitialNotified_; }
    // The collection's observation follows from the rows its subscribers
    // read, with no initial of its own: a subscriber that has not read them
    // gets its initial replayed, as after a notified one.
    void markLoaded() { isInitialNotified_ = true; }

private:
    struct Gate;

    SimpleNotifier<CollectionChange> notifier_;
    bool isInitialNotified_ = false;
    Version version_ = 0;
};

} // namespace glyphora
