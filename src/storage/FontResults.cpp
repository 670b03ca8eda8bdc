#include "storage/FontResults.h"

namespace glyphora {

void FontResults::observe(LiveCollection::Callback callback) { subscription_ = results()->observe(std::move(callback)); }

void FontResults::invalidate()
{
    if (subscription_)
        subscription_->invalidate();
}

} // namespace glyphora
