#pragma once
// The live set of the fonts that carry one tag: the tag's back link, in the
// database's order, a font listed once per attachment. When the tag is
// deleted the set is empty.

#include "storage/live/FontResultSet.h"
#include "storage/ManagedTag.h"

namespace glyphora {

class FontTagResults final : public FontResultSet {
public:
    FontTagResults(std::shared_ptr<Database> database, ManagedTag tag);

    const ManagedTag& tag() const { return tag_; }

private:
    ManagedTag tag_;
};

} // namespace glyphora
