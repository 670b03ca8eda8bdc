#pragma once
// The one way to follow a live collection: subscribe a callback for its
// changes and keep the returned subscription for as long as the callback
// should run. Views of stored collections (font lists, tags, linked folders)
// all subscribe through this interface.

#include "foundation/SimpleNotifier.h"
#include "storage/CollectionChange.h"

#include <functional>
#include <memory>

namespace glyphora {

class Notifier {
public:
    using Callback = std::function<void(const CollectionChange&)>;
    using SubscriptionPtr = std::shared_ptr<Subscription<CollectionChange>>;

    virtual ~Notifier() = default;
    [[nodiscard]] virtual SubscriptionPtr subscribe(Callback callback) = 0;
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
