#pragma once
// Decoding of the text encodings that font tables and our own data files use
// into UTF-8. A decode either accepts every byte or gives nothing: a name
// record with one bad byte is rejected rather than shown half-garbled.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace glyphora {

enum class TextEncoding {
    utf8,
    // A leading byte-order mark sets the byte order and is dropped; without
    // one the bytes are big-endian, as everything else in a font is.
    utf16,
    // Always big-endian; a leading U+FEFF is kept as a character.
    utf16BigEndian,
    macOSRoman,
    shiftJIS,
};

class TextDecoder {
public:
    // UTF-8 text of the bytes, or nothing when they are not valid in the
    // encoding (ill-formed or truncated sequences, unpaired surrogates).
    static std::optional<std::string> decode(std::span<const std::uint8_t> bytes, TextEncoding encoding);

    // True when the bytes are well-formed UTF-8: no overlong forms, no
    // surrogates, nothing above U+10FFFF, no cut-off sequence.
    static bool isValidUTF8(std::span<const std::uint8_t> bytes) noexcept;
};

} // namespace glyphora
