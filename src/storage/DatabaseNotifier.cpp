#include "storage/DatabaseNotifier.h"

#include "storage/LiveCollection.h"
#include "storage/TerminationNotification.h"

namespace glyphora {

DatabaseNotifier::DatabaseNotifier(std::shared_ptr<LiveCollection> collection) : collection_(std::move(collection)) {}

DatabaseNotifier::~DatabaseNotifier()
{
    terminationObserver_.reset();
    if (token_)
        token_->invalidate();
}

Notifier::SubscriptionPtr DatabaseNotifier::subscribe(Callback callback)
{
    startObserving();
    return notifier_->subscribe(std::move(callback));
}

Notifier::SubscriptionPtr DatabaseNotifier::subscribeCurrent(Version version, Callback callback)
{
    startObserving();
    return notifier_->subscribeCurrent(version, std::move(callback));
}

void DatabaseNotifier::startObserving()
{
    if (!token_) {
        // The observation holds the hub weakly; the token ends with the adapter.
        token_ = collection_->observe([weak = std::weak_ptr(notifier_)](const CollectionChange& change) {
            if (auto notifier = weak.lock())
                notifier->notify(change);
        });
        const std::string name = terminationNotificationName();
        if (!name.empty()) {
            terminationObserver_ = NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [token = std::weak_ptr(token_)](const Notification&) {
                    if (auto observation = token.lock())
                        observation->invalidate();
                });
        }
    }
}

void DatabaseNotifier::willTerminate(const Notification&)
{
    if (token_)
        token_->invalidate();
}

} // namespace glyphora
