#include "detail/CharFilter.h"

#include "detail/CharacterItem.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace glyphora {

namespace {

constexpr std::array<std::uint32_t, 12> additionalEmptyChars = {
    0x034F, 0x115F, 0x1160, 0x17B4, 0x17B5, 0x180B, 0x180C, 0x180D, 0x2800, 0x3164, 0xFFA0, 0xFFFC,
};

} // namespace

bool CharFilter::contains(Set set, std::uint32_t scalar)
{
    switch (set) {
    case Set::whitespace: {
        if ((scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85)
            return true;
        const auto type = u_charType(static_cast<UChar32>(scalar));
        return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
    }
    case Set::controlCharacters: {
        const auto type = u_charType(static_cast<UChar32>(scalar));
        return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
    }
    case Set::variationSelectors:
        return (scalar >= 0xFE00 && scalar <= 0xFE0F) || (scalar >= 0xE0100 && scalar <= 0xE01EF);
    case Set::additionalEmptyChars:
        return std::binary_search(additionalEmptyChars.begin(), additionalEmptyChars.end(), scalar);
    }
    return false;
}

bool CharFilter::allows(std::uint32_t scalar)
{
    for (Set set : {Set::whitespace, Set::controlCharacters, Set::variationSelectors, Set::additionalEmptyChars})
        if (contains(set, scalar))
            return false;
    return true;
}

bool CharFilter::allows(const CharacterItem& item) { return allows(item.scalar); }

} // namespace glyphora
