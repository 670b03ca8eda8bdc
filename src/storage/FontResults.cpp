#include "storage/FontResults.h"

namespace glyphora {

void FontResults::observe(LiveCollection::Callback callback)
{
    // A font list reads the whole set for its initial at once; read here, a
    // large library's list begins that much sooner.
    subscription_ = results()->observeFromReadNow(std::move(callback));
}

void FontResults::invalidate()
{
    if (subscription_)
        subscription_->invalidate();
}

} // namespace glyphora
