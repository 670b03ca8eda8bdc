#pragma once
// Text read from outside input, made fit to quote in one log line. A font
// file decides its own names and tags: a name can hold line breaks or NUL
// bytes, and a table directory can claim 65,535 tables (one such font wrote a
// 155 KB log line of NUL bytes). Every log call that quotes font data (names,
// PostScript names, table, feature and axis tags) goes through here.
//
// Control characters (C0, DEL, C1), the line and paragraph separators, the
// bidirectional embedding, override and isolate controls and the bytes of
// ill-formed UTF-8 are escaped (\n, \t, \r, \xNN, \u{NNNN}); a backslash is
// doubled, so that every escape in the log is one of ours. The result holds
// at most `limit` bytes of the text, never cutting an escape or a character,
// followed by a note of how many bytes were left out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace glyphora {

inline constexpr std::size_t loggableTextLimit = 200;
inline constexpr std::size_t loggableListLimit = 16;

std::string loggableText(std::string_view text, std::size_t limit = loggableTextLimit);

// A four-byte table, feature or axis tag, as its four characters escaped.
std::string loggableTag(std::uint32_t tag);

// The first `limit` texts (or tags), each through loggableText (or
// loggableTag), bracketed and joined with ", ", then the number of those left
// out.
template <typename Texts>
std::string loggableList(const Texts& texts, std::size_t limit = loggableListLimit)
{
    std::string line = "[";
    std::size_t count = 0;
    for (const auto& text : texts) {
        if (count < limit) {
            if (count > 0)
                line += ", ";
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(text)>, std::uint32_t>)
                line += loggableTag(text);
            else
                line += loggableText(std::string_view(text));
        }
        ++count;
    }
    line += "]";
    if (count > limit)
        line += " and " + std::to_string(count - limit) + " more";
    return line;
}

} // namespace glyphora
