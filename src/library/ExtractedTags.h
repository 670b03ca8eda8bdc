#pragma once
// The sets of fonts found in one source (the desktop's collections, another
// font manager's library): each a tag with the PostScript names of its
// fonts. They reach the library as a backup document that the backup
// restore then applies.

#include "library/TagBackup.h"
#include "library/TagDescriptor.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct ExtractedTags {
    // The label of the source ("Sets" for the desktop's collections).
    std::string name;
    // When present, the tag under which every tag of the source is placed.
    std::optional<std::string> prefix;
    std::vector<TagDescriptor> descriptors;

    // A document of the current version, dated now, without digest kinds.
    // With a prefix P every descriptor's tag becomes the user's tag
    // "P/" + its id, with the same fonts (and their files) in the same order.
    TagBackup backup() const;
    // The name and the number of sets: "Sets (12)".
    std::string description() const;

    bool operator==(const ExtractedTags&) const = default;
};

} // namespace glyphora
