#pragma once
// The grid's name lookup: the index of the first font whose family sort name
// is not before the wanted name, found by halving the rows, which are in the
// store's order of family sort names (byte order of the lower-cased texts).
// A name that no family has lands where it would stand; a name after every
// family lands past the last row. Names are compared lower-cased (ASCII
// letters), as the store keeps its sort names.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace glyphora {

class Container;
class Database;

// `sortNameAt(row)` gives the family sort name of a row, for rows below `count`.
std::size_t indexOfFamilySortName(std::size_t count, const std::function<std::string(std::size_t)>& sortNameAt,
                                  std::string_view name);

// Over a container's rows, reading each visited row's family from the store;
// a font without a family (or one deleted meanwhile) sorts as the empty name.
std::size_t indexOfFamilySortName(const Container& container, Database& database, std::string_view name);

} // namespace glyphora
