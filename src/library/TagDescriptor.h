#pragma once
// A tag with the PostScript names of its fonts: the form in which tags travel
// between the library, backups and other collections of fonts.

#include "library/Tag.h"

#include <string>
#include <vector>

namespace glyphora {

struct TagDescriptor {
    Tag tag;
    std::vector<std::string> fonts;

    bool operator==(const TagDescriptor&) const = default;
};

} // namespace glyphora
