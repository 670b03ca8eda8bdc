#pragma once
// One cell of the characters panel: a character of a font with the glyph the
// font draws it with, or a glyph that no character reaches (scalar 0, the
// text U+FFFD). Every later stage recognises an unmapped glyph by scalar 0.

#include <cstdint>
#include <string>

namespace glyphora {

struct CharacterItem {
    std::uint32_t scalar = 0;
    std::string stringValue;
    std::uint16_t glyph = 0;

    bool isMapped() const noexcept { return scalar != 0; }
    friend bool operator==(const CharacterItem&, const CharacterItem&) = default;

    // A character's item: its one-scalar text. A code point that is no
    // scalar (a surrogate, above U+10FFFF) gets the U+FFFD text.
    static CharacterItem character(std::uint32_t scalar, std::uint16_t glyph);
    // An unmapped glyph's item.
    static CharacterItem unmapped(std::uint16_t glyph);

    // The label of a cell: the character's Unicode name, else "U+XXXX" (at
    // least four upper-case hexadecimal digits); for scalar 0 the localised
    // "Glyph N". Never depends on the item's text.
    static std::string name(std::uint32_t scalar, std::uint16_t glyph);
    // "&name;" from the HTML entity table, else "&#decimal;".
    static std::string htmlEntity(std::uint32_t scalar);
    // "U+0041", "U+1F600".
    static std::string codePointText(std::uint32_t scalar);
};

} // namespace glyphora
