#include "storage/live/DatabaseNotifier.h"

#include "storage/LiveCollection.h"
#include "storage/live/TerminationNotification.h"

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

namespace {

// The versions of an unobserved collection: its snapshots, apart from the
// changes counted once it is observed.
constexpr Notifier::Version unobservedRead = Notifier::Version{1} << 63;

} // namespace

Notifier::Version DatabaseNotifier::deliveredVersion() const
{
    if (token_)
        return notifier_->deliveredVersion();
    return unobservedRead | collection_->readVersion();
}

Notifier::SubscriptionPtr DatabaseNotifier::subscribeCurrent(Version version, Callback callback)
{
    if (!token_ && (version & unobservedRead) != 0) {
        // The first subscriber read the collection as it holds it now: the
        // observation follows from that read, with no initial that would
        // have the reader read it again.
        token_ = collection_->observeFromRead(version & ~unobservedRead, [weak = std::weak_ptr(notifier_)](
                                                                             const CollectionChange& change) {
            if (auto notifier = weak.lock())
                notifier->notify(change);
        });
        if (token_) {
            notifier_->markLoaded();
            observeTermination();
            return notifier_->subscribeCurrent(notifier_->deliveredVersion(), std::move(callback));
        }
    }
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
        observeTermination();
    }
}

void DatabaseNotifier::observeTermination()
{
    const std::string name = terminationNotificationName();
    if (!name.empty()) {
        terminationObserver_ = NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [token = std::weak_ptr(token_)](const Notification&) {
                if (auto observation = token.lock())
                    observation->invalidate();
            });
    }
}

void DatabaseNotifier::willTerminate(const Notification&)
{
    if (token_)
        token_->invalidate();
}

} // namespace glyphora
