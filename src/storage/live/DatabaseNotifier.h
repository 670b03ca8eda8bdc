#pragma once
// The Notifier of one live stored collection. Its first subscription starts
// observing the collection and registers for the termination notification
// (the name set with setTerminationNotificationName() at that moment); every
// subscription goes through its CollectionChangeNotifier, so late subscribers
// get their own initial change. When the termination notification is posted,
// or the adapter is released, the observation ends for good: later
// subscriptions are still registered but receive no further change.
// Main thread only.

#include "base/notify/NotificationCenter.h"
#include "storage/live/CollectionChangeNotifier.h"

#include <memory>

namespace glyphora {

class LiveCollection;
class NotificationToken;

class DatabaseNotifier final : public Notifier {
public:
    explicit DatabaseNotifier(std::shared_ptr<LiveCollection> collection);
    ~DatabaseNotifier() override;
    DatabaseNotifier(const DatabaseNotifier&) = delete;
    DatabaseNotifier& operator=(const DatabaseNotifier&) = delete;

    [[nodiscard]] SubscriptionPtr subscribe(Callback callback) override;
    [[nodiscard]] SubscriptionPtr subscribeCurrent(Version version, Callback callback) override;
    // Observed, the changes handed on; before that, the snapshot the
    // collection holds (brought up to date), told apart from those: a reader
    // of the unobserved collection that subscribes first follows from its
    // read, and one whose read the observation overtook reads anew.
    Version deliveredVersion() const override;

    // Ends the observation; called for the termination notification.
    void willTerminate(const Notification& notification);

    const std::shared_ptr<LiveCollection>& collection() const { return collection_; }

private:
    // Starts the observation with the first subscription.
    void startObserving();
    void observeTermination();

    std::shared_ptr<LiveCollection> collection_;
    std::shared_ptr<NotificationToken> token_;
    std::shared_ptr<CollectionChangeNotifier> notifier_ = std::make_shared<CollectionChangeNotifier>();
    NotificationCenter::Token terminationObserver_;
};

} // namespace glyphora
