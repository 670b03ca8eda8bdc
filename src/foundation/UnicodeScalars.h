#pragma once
// UTF-8 text as Unicode scalars and user-perceived characters. Text reaches the
// program from font files and other programs, so it may be ill-formed: every
// ill-formed sequence (each maximal subpart) reads as one U+FFFD, never as
// bytes and never as a failure.

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// Reads the scalar that starts at byte `offset` (below text.size()) and moves
// `offset` past it.
char32_t nextScalar(std::string_view text, std::size_t& offset);

// The scalars of UTF-8 text, in order.
std::u32string unicodeScalars(std::string_view text);

// Appends one scalar as UTF-8; a surrogate or a value above U+10FFFF is
// written as U+FFFD.
void appendUTF8(std::string& text, char32_t scalar);
std::string utf8String(std::u32string_view scalars);

// The user-perceived characters (extended grapheme clusters) of UTF-8 text,
// each as a view into `text`. Ill-formed bytes form characters of their own.
std::vector<std::string_view> graphemeClusters(std::string_view text);
std::size_t graphemeCount(std::string_view text);

} // namespace glyphora
