#pragma once
// What type-to-select in a font list jumps to: the first row, in the order
// shown, whose font's name (the name its cell shows) begins with the typed
// text, letter case aside. Reads the rows' fonts in one store read.

#include <cstddef>
#include <optional>
#include <string_view>

namespace glyphora {

class Container;

// None for empty text and when no row's name begins with it.
std::optional<std::size_t> typeSelectRow(const Container& container, std::string_view typed);

} // namespace glyphora
