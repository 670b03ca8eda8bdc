#include "storage/live/FontTagResults.h"

namespace glyphora {

FontTagResults::FontTagResults(std::shared_ptr<Database> database, ManagedTag tag)
    : FontResultSet(LiveResults<ManagedFont>::backLink(std::move(database), ManagedTag::fonts, tag.key)),
      tag_(std::move(tag))
{
}

} // namespace glyphora
