#pragma once
// The longest beginning that a list of texts shares, cut back to a word
// boundary: "Helvetica Neue Bold" and "Helvetica Neue Light" share
// "Helvetica Neue" when the space separates words. Any thread may call it.

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// Compares by code points, case-sensitively. With no separators the raw
// common beginning is returned; with separators the result ends before the
// last separator at or just after that beginning, with trailing separators
// dropped unless nothing but separators precede the cut ("-Foo" and "-Bar"
// give "-"), and is empty when no separator is met ("Abc" and "Abd"). The
// whole shortest text is kept when it is the common beginning itself. An
// empty list gives the empty text.
std::string commonPrefix(std::u32string_view separators, const std::vector<std::string>& strings);

} // namespace glyphora
