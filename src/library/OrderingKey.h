#pragma once
// The key a font list is sorted by and the order of the styles inside one
// family: the two choices an Ordering is made of. They stand alone so that
// the table of keys (ListKeys), which Ordering reads, can name them without
// the ordering itself. Qt-free.

#include <cstdint>

namespace glyphora {

// The stored form of a key is its name.
enum class OrderingKey : std::uint8_t {
    activation,
    name,
    postScriptName,
    fontVariant,
    weight,
    family,
    manufacturer,
    designer,
    fontType,
    version,
    location,
    file,
    path,
    imported,
    lastActivated,
    notes,
    quickCollection,
    random,
};

// The order of the styles inside one family.
enum class OrderingSubordering : std::uint8_t {
    appearance = 0, // wider first, then lighter, then more upright, then by style name
    neutral = 1,    // by the stored style-ordering value
};

} // namespace glyphora
