#pragma once
// A query of one stored class: a predicate and an ordering. Results come back
// in the order of the sort descriptors, and ties (or no descriptors) in the
// database's order, which is the order in which the objects were added.
//
// Text sorts by Unicode code point (the byte order of its UTF-8 form) with no
// case or accent folding; booleans sort false first; nil sorts before every
// value ascending and after every value descending.

#include "foundation/StorePredicate.h"

#include <string>
#include <vector>

namespace glyphora {

struct SortDescriptor {
    // A property of the class or of an object it links to ("tag.name").
    std::string keyPath;
    bool ascending = true;

    bool operator==(const SortDescriptor&) const = default;
};

template <typename T>
struct Query {
    StorePredicate predicate = {};
    std::vector<SortDescriptor> sortedBy = {};

    bool operator==(const Query&) const = default;
};

} // namespace glyphora
