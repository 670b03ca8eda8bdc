#pragma once
// A tag name ready to be stored, with whether the tag is the user's (its name
// is then a path of parts joined by "/") or the program's (its name is kept
// whole, "/" included).

#include <string>

namespace glyphora {

struct SanitizedTag {
    std::string name;
    bool isOwnedByUser = true;

    bool operator==(const SanitizedTag&) const = default;
};

} // namespace glyphora
