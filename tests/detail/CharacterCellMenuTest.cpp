#include "detail/CharacterCellMenu.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using Kind = CharacterMenuRow::Kind;

const CharacterMenuRow& menuRow(const std::vector<CharacterMenuRow>& rows, Kind kind)
{
    return *std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.kind == kind; });
}

TEST(CharacterCellMenu, MappedCharacterOffersEveryValue)
{
    const std::vector<std::string> names = {".notdef", "A"};
    const auto rows = CharacterCellMenu::rows(CharacterItem::character(0x41, 1), names);
    std::vector<Kind> kinds;
    for (const auto& row : rows)
        kinds.push_back(row.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::header, Kind::separator, Kind::copyCharacter, Kind::htmlCode,
                                        Kind::codePoint, Kind::separator, Kind::glyphName, Kind::copyOutline,
                                        Kind::copyOutlineSvg, Kind::separator, Kind::block, Kind::category}));
    EXPECT_EQ(rows[0].title, "Latin Capital Letter A");
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_EQ(menuRow(rows, Kind::copyCharacter).value, "A");
    EXPECT_EQ(menuRow(rows, Kind::htmlCode).copyText, "&#65;");
    EXPECT_EQ(menuRow(rows, Kind::codePoint).copyText, "U+0041");
    EXPECT_EQ(menuRow(rows, Kind::glyphName).copyText, "A");
    EXPECT_EQ(menuRow(rows, Kind::block).copyText, "Basic Latin");
    EXPECT_EQ(menuRow(rows, Kind::category).copyText, "Uppercase_Letter");
    EXPECT_EQ(menuRow(rows, Kind::copyOutlineSvg).value, "SVG");
}

TEST(CharacterCellMenu, UnmappedGlyphOffersOnlyGlyphValues)
{
    const std::vector<std::string> names = {".notdef", "A", "a.alt"};
    const auto rows = CharacterCellMenu::rows(CharacterItem::unmapped(2), names);
    EXPECT_EQ(rows[0].title, "a.alt");
    EXPECT_EQ(menuRow(rows, Kind::copyCharacter).value, "\xEF\xBF\xBD");
    for (Kind kind : {Kind::htmlCode, Kind::codePoint, Kind::block, Kind::category}) {
        EXPECT_FALSE(menuRow(rows, kind).enabled);
        EXPECT_FALSE(menuRow(rows, kind).copyText.has_value());
        EXPECT_EQ(menuRow(rows, kind).value, "\xE2\x80\x94");
    }
    EXPECT_EQ(menuRow(rows, Kind::glyphName).copyText, "a.alt");
    // A glyph beyond the names: its number as glyph name, the number label as header.
    const auto beyond = CharacterCellMenu::rows(CharacterItem::unmapped(40), names);
    EXPECT_EQ(beyond[0].title, "Glyph 40");
    EXPECT_EQ(menuRow(beyond, Kind::glyphName).copyText, "40");
    // An index outside the list is the U+FFFD item of glyph 0.
    EXPECT_EQ(CharacterCellMenu::itemAt({}, 3), CharacterItem::unmapped(0));
    EXPECT_EQ(CharacterCellMenu::itemAt({CharacterItem::character(0x41, 1)}, -1), CharacterItem::unmapped(0));
}

TEST(CharacterCellMenu, CategoryNamesAndFileSafeNames)
{
    struct Case {
        std::uint32_t scalar;
        const char* category;
    };
    for (const Case& c : {Case{0x61, "Lowercase_Letter"}, Case{0x31, "Decimal_Number"}, Case{0xE000, "Private_Use"},
                          Case{0x0A, "Control"}, Case{0x2B, "Math_Symbol"}})
        EXPECT_EQ(CharacterCellMenu::generalCategoryName(c.scalar), c.category);

    const std::vector<std::string> names = {".notdef", "../../etc", "a.alt", ".hidden", "f_i-1.ss01", "é"};
    struct NameCase {
        CharacterItem item;
        const char* fileName;
    };
    const NameCase cases[] = {
        {CharacterItem::unmapped(1), "glyph1"},            // slashes
        {CharacterItem::unmapped(2), "a.alt"},
        {CharacterItem::unmapped(3), "glyph3"},            // leading dot
        {CharacterItem::unmapped(4), "f_i-1.ss01"},
        {CharacterItem::unmapped(5), "glyph5"},            // outside ASCII
        {CharacterItem::unmapped(60), "glyph60"},          // "Glyph 60" has a space
        {CharacterItem::character(0x41, 1), "U+0041"},     // Unicode names have spaces
        {CharacterItem::character(0x1F600, 1), "U+1F600"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(CharacterCellMenu::fileSafeName(c.item, names), c.fileName) << c.item.glyph;
}

} // namespace
} // namespace glyphora
