#pragma once
// What a face links to, by name: its family, feature keys, language codes,
// variation axes and tags. The import store finds or creates the records.

#include "storage/SanitizedTag.h"
#include "storage/StorableVarAxis.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct StorableFontRelations {
    // The family the face belongs to by its own data.
    std::string familyName;
    std::optional<std::string> localizedFamilyName;
    std::vector<std::string> features;
    // As the face declares them; only the significant ones are stored.
    std::vector<std::string> languages;
    // In the font's order.
    std::vector<StorableVarAxis> variationAxes;
    std::vector<SanitizedTag> tags;

    bool operator==(const StorableFontRelations&) const = default;
};

} // namespace glyphora
