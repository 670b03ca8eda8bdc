#pragma once
// The one way to follow a live collection: subscribe a callback for its
// changes and keep the returned subscription for as long as the callback
// should run. Views of stored collections (font lists, tags, linked folders)
// all subscribe through this interface.
//
// A subscriber that has already read the collection (a list that loaded its
// rows) says so: it reads deliveredVersion() with its rows and subscribes with
// subscribeCurrent(). It then hears of every change from that version on, at
// once, and of nothing twice.

#include "foundation/SimpleNotifier.h"
#include "storage/CollectionChange.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace glyphora {

class Notifier {
public:
    using Callback = std::function<void(const CollectionChange&)>;
    using SubscriptionPtr = std::shared_ptr<Subscription<CollectionChange>>;
    // Counts the row changes (initials and updates) handed on so far.
    using Version = std::uint64_t;

    virtual ~Notifier() = default;
    [[nodiscard]] virtual SubscriptionPtr subscribe(Callback callback) = 0;

    // The version of the collection as it reads now: a change is counted when
    // its subscribers are told of it, which is when the collection takes it on.
    virtual Version deliveredVersion() const { return 0; }
    // Subscribes a callback whose reader is current as of `version` (read
    // from deliveredVersion() when it read the collection). Changes after
    // that version reach it as they are delivered, with no initial of its
    // own; when changes were delivered since that version, the callback
    // receives an initial at once, inside this call, so that it reads the
    // collection again. A notifier that never replays anything subscribes it
    // as subscribe() does.
    [[nodiscard]] virtual SubscriptionPtr subscribeCurrent(Version version, Callback callback)
    {
        (void)version;
        return subscribe(std::move(callback));
    }
};

// A plain subscriber list as a Notifier: it hands on what it is told to
// notify and never replays anything to a late subscriber.
class SimpleChangeNotifier final : public Notifier {
public:
    [[nodiscard]] SubscriptionPtr subscribe(Callback callback) override { return list_.subscribe(std::move(callback)); }
    void notify(const CollectionChange& change) const { list_.notify(change); }

private:
    SimpleNotifier<CollectionChange> list_;
};

} // namespace glyphora
