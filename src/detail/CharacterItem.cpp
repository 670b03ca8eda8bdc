#include "detail/CharacterItem.h"

#include "foundation/Localization.h"
#include "parsing/DataReader.h"

#include <cstdio>

namespace glyphora {

namespace {

constexpr const char* replacementCharacter = "\xEF\xBF\xBD";

} // namespace

CharacterItem CharacterItem::character(std::uint32_t scalar, std::uint16_t glyph)
{
    return CharacterItem{scalar, DataReader::text(scalar).value_or(replacementCharacter), glyph};
}

CharacterItem CharacterItem::unmapped(std::uint16_t glyph)
{
    return CharacterItem{0, replacementCharacter, glyph};
}

std::string CharacterItem::codePointText(std::uint32_t scalar)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(scalar));
    return buffer;
}

std::string CharacterItem::name(std::uint32_t scalar, std::uint16_t glyph)
{
    if (scalar != 0) {
        if (auto name = DataReader::characterName(scalar, DataReader::sharedCharNames()))
            return *name;
        return codePointText(scalar);
    }
    return formatLocalized(
        tr("characters.glyph.id", "Glyph %d", "Glyph identifier. Numeric parameter for the glyph number, e.g. Glyph 32"),
        {std::to_string(glyph)});
}

std::string CharacterItem::htmlEntity(std::uint32_t scalar)
{
    if (auto name = DataReader::sharedHTMLEntities()(scalar))
        return "&" + *name + ";";
    return "&#" + std::to_string(scalar) + ";";
}

} // namespace glyphora
