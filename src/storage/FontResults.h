#pragma once
// The live set of fonts of a query made by the font repository (a location,
// the whole library, a family, a search), with a raw observation that the
// font list's loader starts and stops.

#include "storage/FontResultSet.h"

namespace glyphora {

class NotificationToken;

class FontResults final : public FontResultSet {
public:
    explicit FontResults(std::shared_ptr<LiveResults<ManagedFont>> results) : FontResultSet(std::move(results)) {}

    // Observes the set (main thread): the initial state, then every non-empty
    // change, on the main queue. A token kept from an earlier call is dropped,
    // which ends that observation.
    void observe(LiveCollection::Callback callback);
    // Ends the observation started by observe().
    void invalidate();

    const std::shared_ptr<NotificationToken>& subscription() const { return subscription_; }

private:
    std::shared_ptr<NotificationToken> subscription_;
};

} // namespace glyphora
