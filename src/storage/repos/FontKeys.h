#pragma once
// Fonts named by identity alone, without their records: what a decision over
// thousands of fonts at once (a drag's sidebar marks and drop sink state)
// needs. FontRepo::keys() finds the keys of the stored ones in one statement;
// a caller that holds records already takes FontKeys::of().

#include "storage/ManagedFont.h"
#include "storage/StoredObject.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct FontKeys {
    // The ids as given, ids without a font among them.
    std::vector<std::string> ids;
    // The keys of the fonts, each once.
    std::vector<ObjectKey> keys;
    // The key of the first font in the order of the ids; none without fonts.
    std::optional<ObjectKey> first;

    bool empty() const { return keys.empty(); }

    // The keys of these records as they are, stored still or not (a font
    // deleted since it was read carries no tag).
    static FontKeys of(const std::vector<ManagedFont>& fonts);
};

} // namespace glyphora
