#pragma once
// The most text the library keeps in one stored value, and the cut that
// keeps it there. The store cuts every text it writes to the bound of its
// column and reads at most that much of any row, so that a library holding a
// longer value (written by another program) opens, shows it cut, and keeps
// it whole until the user changes it: one 200 MB tag name once cost 4.2 GB
// within 20 s of a start, and 381 notes of 1 MB each 2.6 GB.
//
// A bound counts code points. A text field whose maximum length (in UTF-16
// units) is the bound can never hold more, and the cut never splits one.

#include <cstddef>
#include <string_view>

namespace glyphora::textbounds {

// Names read from font files (PostScript, family, style, designer, version),
// the family names a user types, and the program's own keys. No font seen
// names itself in more than a few hundred characters.
inline constexpr std::size_t name = 1024;
// File paths, and the names of tags, which carry a linked folder's path
// (and a subfolder's, joined to it). Linux gives a path at most 4,096 bytes.
inline constexpr std::size_t path = 8192;
// A font's notes: some twenty pages of text.
inline constexpr std::size_t notes = 32768;

// The longest single value, in bytes, that a library may hold and still be
// opened: 32 times the longest the store writes (notes of 4-byte code
// points). SQLite brings a value into memory whole whenever a row is read,
// whatever the read keeps of it, so every read of a row that holds one 200 MB
// value cost a quarter of a second, and the start's reads kept the window
// away for 12 s. A library holding a longer value is refused, unchanged.
inline constexpr std::size_t storedValueBytes = 4 * 1024 * 1024;

// The longest prefix of UTF-8 `text` with at most `maxCodePoints` code
// points, cut where a code point begins. In ill-formed text a lead byte takes
// only the continuation bytes it claims and any other byte counts as one code
// point, so the prefix never holds more than 4 bytes per code point. Cutting
// what was kept keeps it whole.
std::string_view cut(std::string_view text, std::size_t maxCodePoints);

} // namespace glyphora::textbounds
