#include "storage/live/FontResults.h"

#include "storage/LiveCollection.h"

namespace glyphora {

FontResults::~FontResults() { invalidate(); }

void FontResults::observe(LiveCollection::Callback callback)
{
    invalidate();
    auto observation = std::make_shared<Observation>();
    observation_ = observation;
    // A font list reads the whole set for its initial at once: read on a
    // worker, a large library's list begins as soon, and the window goes on
    // answering meanwhile.
    results()->readElsewhere([observation, collection = results(),
                              callback = std::move(callback)](LiveCollection::ElsewhereRead read) mutable {
        if (!observation->dropped)
            observation->token = collection->observeFromElsewhereRead(std::move(read), std::move(callback));
    });
}

void FontResults::invalidate()
{
    if (!observation_)
        return;
    observation_->dropped = true;
    if (observation_->token)
        observation_->token->invalidate();
}

} // namespace glyphora
