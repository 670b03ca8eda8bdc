#pragma once
// Which characters of a font count as empty in the characters panel: white
// space and line breaks, control and format characters, variation selectors,
// and twelve fillers and invisible marks. A character passes when it is in
// none of the four sets; the sets are asked in that order.

#include <cstdint>

namespace glyphora {

struct CharacterItem;

class CharFilter {
public:
    enum class Set {
        whitespace,            // general category Z*, U+000A...U+000D, U+0085
        controlCharacters,     // general categories Cc and Cf
        variationSelectors,    // U+FE00...U+FE0F, U+E0100...U+E01EF
        additionalEmptyChars,  // the twelve fillers
    };

    static bool contains(Set set, std::uint32_t scalar);
    // Whether the scalar is in none of the sets.
    static bool allows(std::uint32_t scalar);
    static bool allows(const CharacterItem& item);
};

} // namespace glyphora
