#pragma once
// The live set of fonts of a query made by the font repository (a location,
// the whole library, a family, a search), with a raw observation that the
// font list's loader starts and stops.

#include "storage/live/FontResultSet.h"

namespace glyphora {

class NotificationToken;

class FontResults final : public FontResultSet {
public:
    explicit FontResults(std::shared_ptr<LiveResults<ManagedFont>> results) : FontResultSet(std::move(results)) {}

    ~FontResults();
    // Observes the set (main thread): the initial state, then every non-empty
    // change, on the main queue. The set is read for the initial on a worker
    // (LiveCollection::readElsewhere); a later call, or invalidate(), drops
    // a read still on its way, so that an older read never begins an
    // observation after a newer one. A token kept from an earlier call is
    // dropped, which ends that observation.
    void observe(LiveCollection::Callback callback);
    // Ends the observation started by observe().
    void invalidate();
    // The observation's token; none before its read is in.
    std::shared_ptr<NotificationToken> subscription() const { return observation_ ? observation_->token : nullptr; }

private:
    // One call of observe(): its read on its way, then its token.
    struct Observation {
        bool dropped = false;
        std::shared_ptr<NotificationToken> token;
    };
    std::shared_ptr<Observation> observation_;
};

} // namespace glyphora
