#pragma once
// What a font list records of where its fonts come from: the tags that
// provide them, each named by its id (the name its stored tag carries), and
// the ordering the list was made for, as a key of the list orderings and a
// direction.

#include <string>

namespace glyphora {

struct SourceTag {
    std::string id;
    bool operator==(const SourceTag&) const = default;
};

struct ListOrder {
    // "random", "name", ...: the key the ordering is saved under.
    std::string key = "random";
    bool ascending = true;
    bool operator==(const ListOrder&) const = default;
};

} // namespace glyphora
