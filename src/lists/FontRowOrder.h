#pragma once
// The order of a font table's rows inside each of its groups when the table
// sorts by a list ordering (its key and direction): every font row is
// compared as the font list compares a row of that one font, with the same
// property sorters. Rows that compare equal keep the order they came in (the
// repository's: a family's styles in their appearance order). The random
// order keeps that order too.

#include "library/OutlineRepo.h"
#include "library/Ordering.h"
#include "library/Tag.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class Database;

namespace FontRowOrder {

// What some keys read besides the fonts.
struct Sources {
    // Whether a font carries a tag (the activation and Quick Collection
    // orders); none: no font carries one.
    std::function<bool(const ManagedFont&, const Tag&)> carries;
    // Whether a font lies in the system's protected font folders (the
    // activation order); none: no font does.
    std::function<bool(const ManagedFont&)> isSystemFont;
    // The place of a location tag in the source listing (the location
    // order); none, or no answer: the location has no place.
    std::function<std::optional<std::size_t>(const Tag&)> place;
};

// Sorts the items (stable) by the ordering; the database gives family sort
// names, file names and paths.
void sort(std::vector<OutlineRepo::Item>& items, const Ordering& ordering, Database& database,
          const Sources& sources = {});

} // namespace FontRowOrder

} // namespace glyphora
