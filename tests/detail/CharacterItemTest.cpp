#include "detail/CharacterItem.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(CharacterItemLabel, NamesCodePointsAndGlyphNumbers)
{
    struct Case {
        std::uint32_t scalar;
        std::uint16_t glyph;
        const char* label;
    };
    const Case cases[] = {
        {0x41, 5, "Latin Capital Letter A"},
        {0xE000, 5, "U+E000"},            // private use, unnamed
        {0x10FFFD, 5, "U+10FFFD"},        // six digits, not cut to four
        {0xF0000, 1, "U+F0000"},
        {0, 32, "Glyph 32"},
        {0, 0, "Glyph 0"},
        {0, 65534, "Glyph 65534"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterItem::name(c.scalar, c.glyph), c.label) << std::hex << c.scalar;
    // The label never depends on the cell's text.
    CharacterItem odd = CharacterItem::character(0x41, 3);
    odd.stringValue = "zzz";
    EXPECT_EQ(CharacterItem::name(odd.scalar, odd.glyph), "Latin Capital Letter A");
}

TEST(CharacterItemLabel, HtmlEntityNamedOrDecimal)
{
    EXPECT_EQ(CharacterItem::htmlEntity(0x26), "&amp;");
    EXPECT_EQ(CharacterItem::htmlEntity(0x3042), "&#12354;");
    EXPECT_EQ(CharacterItem::htmlEntity(0x1F600), "&#128512;");
    EXPECT_EQ(CharacterItem::codePointText(0x41), "U+0041");
    EXPECT_EQ(CharacterItem::codePointText(0x1F600), "U+1F600");
}

TEST(CharacterItemLabel, ItemsOfCharactersAndUnmappedGlyphs)
{
    EXPECT_EQ(CharacterItem::character(0x1F600, 9).stringValue, "\xF0\x9F\x98\x80");
    EXPECT_EQ(CharacterItem::character(0xD800, 9).stringValue, "\xEF\xBF\xBD"); // a surrogate is no text
    const CharacterItem glyph = CharacterItem::unmapped(12);
    EXPECT_FALSE(glyph.isMapped());
    EXPECT_EQ(glyph.scalar, 0u);
    EXPECT_EQ(glyph.stringValue, "\xEF\xBF\xBD");
}

} // namespace
} // namespace glyphora
