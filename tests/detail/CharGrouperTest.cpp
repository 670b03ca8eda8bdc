#include "detail/CharGrouper.h"

#include "LocaleScope.h"

#include <gtest/gtest.h>

#include <random>

namespace glyphora {
namespace {

using Group = CharGrouper::Group;
using Order = CharGrouper::Order;

std::vector<CharacterItem> grouperItems(const std::vector<std::uint32_t>& scalars)
{
    std::vector<CharacterItem> items;
    std::uint16_t glyph = 1;
    for (std::uint32_t scalar : scalars)
        items.push_back(scalar ? CharacterItem::character(scalar, glyph++) : CharacterItem::unmapped(glyph++));
    return items;
}

std::vector<std::uint32_t> grouperScalars(const std::vector<CharacterItem>& items)
{
    std::vector<std::uint32_t> scalars;
    for (const auto& item : items)
        scalars.push_back(item.scalar);
    return scalars;
}

TEST(CharGrouperOrder, UnicodeAndGlyphOrders)
{
    std::vector<CharacterItem> items = {CharacterItem::character(0xC0, 1), CharacterItem::character(0x61, 3),
                                        CharacterItem::character(0x41, 2)};
    const auto unicode = CharGrouper::group(items, Order::unicode);
    EXPECT_EQ(grouperScalars(unicode.at(Group::all())), (std::vector<std::uint32_t>{0x41, 0x61, 0xC0}));
    const auto glyph = CharGrouper::group(items, Order::glyph);
    EXPECT_EQ(grouperScalars(glyph.at(Group::all())), (std::vector<std::uint32_t>{0xC0, 0x41, 0x61}));
    EXPECT_EQ(CharGrouper::order(7), Order::alphabetic);
    EXPECT_EQ(CharGrouper::order(1), Order::unicode);
    EXPECT_EQ(CharGrouper::order(2), Order::glyph);
}

TEST(CharGrouperOrder, LatinLettersCapitalsThenSmallThenOthers)
{
    testing::LocaleScope locale("en_US.UTF-8");
    // Shuffled: z, b, A, à, a, ß, Z, B, À, þ.
    const auto items = grouperItems({0x7A, 0x62, 0x41, 0xE0, 0x61, 0xDF, 0x5A, 0x42, 0xC0, 0xFE});
    const auto all = CharGrouper::group(items, Order::alphabetic).at(Group::all());
    const auto scalars = grouperScalars(all);
    auto position = [&](std::uint32_t s) { return std::find(scalars.begin(), scalars.end(), s) - scalars.begin(); };
    // Capitals A..Z with À beside A, then small letters with à beside a.
    EXPECT_LT(position(0x41), position(0x42));
    EXPECT_LT(position(0x42), position(0x5A));
    EXPECT_LT(position(0x5A), position(0x61));
    EXPECT_LT(position(0x61), position(0x62));
    EXPECT_LT(position(0x62), position(0x7A));
    EXPECT_LT(std::abs(position(0x41) - position(0xC0)), 2);
    EXPECT_LT(std::abs(position(0x61) - position(0xE0)), 2);
    // Thorn's anchor (or itself) lies outside A-Z and a-z: after the base letters.
    EXPECT_GT(position(0xFE), position(0x7A));
}

TEST(CharGrouperOrder, AlphabeticOrderIsAStrictWeakOrder)
{
    // Random mixes of letters of several scripts, digits, signs, marks and
    // unmapped glyphs: sorting twice from different starting orders must
    // give the same sequence of ranks, which an inconsistent comparison
    // would not.
    const std::vector<std::uint32_t> pool = {
        0x41, 0x61, 0xC0, 0xE0, 0xC5, 0xE5, 0x42, 0x62, 0xDF, 0xFE, 0x391, 0x3B1, 0x3AC, 0x410, 0x430, 0x5D0, 0x627,
        0x3042, 0x30A2, 0x4E00, 0x31, 0x661, 0x6F1, 0x966, 0x24, 0x20AC, 0x2B, 0x2211, 0x21, 0xBF, 0x2014, 0xA9,
        0x2605, 0x301, 0x2BC, 0xE000, 0x1F600, 0x1D400, 0xFB01, 0x2160, 0x1E9E, 0x0,
    };
    std::mt19937 random(20261215);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::uint32_t> scalars;
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        for (int i = 0; i < 30; ++i)
            scalars.push_back(pool[pick(random)]);
        const auto items = grouperItems(scalars);
        const auto sorted = CharGrouper::sorted(items, Order::alphabetic);
        // Every pair in order: the later never ranks strictly before the earlier
        // when the list is sorted again from its own order.
        auto again = CharGrouper::sorted([&] {
            std::vector<CharacterItem> copy;
            for (const auto& info : sorted)
                copy.push_back(info.item);
            return copy;
        }(), Order::alphabetic);
        std::vector<std::uint32_t> first, second;
        for (const auto& info : sorted)
            first.push_back(info.item.scalar);
        for (const auto& info : again)
            second.push_back(info.item.scalar);
        EXPECT_EQ(first, second) << "round " << round;
        // Stable: equal scalars keep their glyph (extraction) order.
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (sorted[i].item.scalar == sorted[i - 1].item.scalar && sorted[i].item.scalar != 0) {
                EXPECT_LT(sorted[i - 1].item.glyph, sorted[i].item.glyph);
            }
        }
    }
}

TEST(CharGrouperOrder, SuborderIsSignedAndCategoriesComeInOrder)
{
    const auto items = grouperItems({0x2211, 0x24, 0x31, 0x41, 0x21, 0xE000});
    const auto all = CharGrouper::group(items, Order::alphabetic).at(Group::all());
    // letter, numeral, currency, math, punctuation, ..., private
    EXPECT_EQ(grouperScalars(all), (std::vector<std::uint32_t>{0x41, 0x31, 0x24, 0x2211, 0x21, 0xE000}));
}

TEST(CharGrouperGroups, ScriptsCategoriesAllAndUnmapped)
{
    const auto items = grouperItems({0x41, 0x61, 0x391, 0x31, 0x661, 0x24, 0x2B, 0x21, 0, 0});
    const auto groups = CharGrouper::group(items, Order::unicode);
    EXPECT_EQ(grouperScalars(groups.at(Group::all())),
              (std::vector<std::uint32_t>{0x21, 0x24, 0x2B, 0x31, 0x41, 0x61, 0x391, 0x661}));
    EXPECT_EQ(groups.at(Group::unmapped()).size(), 2u);
    EXPECT_EQ(grouperScalars(groups.at(Group::script("Latn"))), (std::vector<std::uint32_t>{0x41, 0x61}));
    EXPECT_EQ(grouperScalars(groups.at(Group::script("Grek"))), (std::vector<std::uint32_t>{0x391}));
    // U+0661 under Arabic and under Numeral; Latin letters never under Letter.
    EXPECT_EQ(grouperScalars(groups.at(Group::script("Arab"))), (std::vector<std::uint32_t>{0x661}));
    const auto& numerals = groups.at(Group::ofCategory(Group::Category::numeral));
    EXPECT_NE(std::find(numerals.begin(), numerals.end(), items[4]), numerals.end());
    EXPECT_EQ(groups.count(Group::ofCategory(Group::Category::letter)), 0u);
    EXPECT_EQ(grouperScalars(groups.at(Group::ofCategory(Group::Category::currency))),
              (std::vector<std::uint32_t>{0x24}));
    EXPECT_EQ(grouperScalars(groups.at(Group::ofCategory(Group::Category::math))), (std::vector<std::uint32_t>{0x2B}));
}

TEST(CharGrouperGroups, OnlyUnmappedGlyphsAndNoItems)
{
    const auto groups = CharGrouper::group(grouperItems({0, 0, 0}), Order::alphabetic);
    EXPECT_TRUE(groups.at(Group::all()).empty());
    EXPECT_EQ(groups.at(Group::unmapped()).size(), 3u);
    EXPECT_EQ(groups.size(), 2u);
    const auto none = CharGrouper::group({}, Order::alphabetic);
    EXPECT_EQ(none.size(), 1u);
    EXPECT_TRUE(none.at(Group::all()).empty());
}

TEST(CharGrouperGroups, Titles)
{
    testing::LocaleScope locale("en_US.UTF-8");
    EXPECT_EQ(Group::all().localizedName(), "All Characters");
    EXPECT_EQ(Group::unmapped().localizedName(), "Additional Glyphs");
    EXPECT_EQ(Group::ofCategory(Group::Category::privateUse).localizedName(), "Private");
    EXPECT_EQ(Group::script("Grek").localizedName(), "Greek");
    EXPECT_EQ(Group::script("Qaaq").localizedName(), "Qaaq");
    EXPECT_EQ(CharGrouper::localizedName(Order::glyph), "Glyph");
}

// ---- search --------------------------------------------------------------------

struct SearchCase {
    const char* text;
    std::vector<std::uint32_t> found; // scalars in order; 0 for an unmapped glyph
};

TEST(CharGrouperSearch, FindsCharactersCodePointsNamesAndGlyphNames)
{
    // U+0065 and U+0041 both answer "65"; U+00C5 also by the glyph name uni00C5.
    const std::vector<CharacterItem> items = {
        CharacterItem::character(0x61, 1),  CharacterItem::character(0x41, 2),   CharacterItem::character(0x62, 3),
        CharacterItem::character(0xE0, 4), CharacterItem::character(0x65, 5),   CharacterItem::character(0xC5, 6),
        CharacterItem::character(0xE9, 7), CharacterItem::character(0x4E01, 8), CharacterItem::character(0x26, 9),
        CharacterItem::unmapped(10),       CharacterItem::unmapped(11),         CharacterItem::unmapped(40),
    };
    std::vector<std::string> glyphNames = {".notdef", "a", "A", "b", "agrave", "e", "uni00C5", "eacute",
                                           "uni4E01", "ampersand", "a.ALT", "f_l", "twoalt"};
    const SearchCase cases[] = {
        {"a", {0x61, 0x41, 0xE0, 0xC5}},
        {"A", {0x41, 0x61, 0xE0, 0xC5}},
        {" a \n", {0x61, 0x41, 0xE0, 0xC5}},
        {"e\xCC\x81", {0xE9}}, // decomposed é: itself, no name search
        {"65", {0x41, 0x65}},
        {"U+00C5", {0xC5}},
        {"u+00c5", {0xC5}},
        {"00C5", {0xC5}},
        {"+65", {0x41, 0x65}},
        {"ideograph", {0x4E01}}, // a range name: no individual name
        {"alt", {0}},            // a.ALT; glyph 40 lies beyond the names
        {"&", {0x26}},
        {"amp", {0x26}},         // glyph name "ampersand"
        {"AMPERSAND", {0x26}},
        {"4294967296", {}},      // beyond 32 bits: no code
        {"zzzz", {}},
    };
    for (const SearchCase& c : cases) {
        const auto found = CharGrouper::search(c.text, items, *CharGrouper::searchNames(glyphNames));
        ASSERT_TRUE(found.has_value()) << c.text;
        EXPECT_EQ(grouperScalars(*found), c.found) << c.text;
    }
    for (const char* empty : {"", "   ", "\n\t"})
        EXPECT_FALSE(CharGrouper::search(empty, items, *CharGrouper::searchNames(glyphNames)).has_value());
}

TEST(CharGrouperSearch, CodeMatchesComeFirstAndAreNotRepeated)
{
    // "41" is U+0029 in decimal and U+0041 in hexadecimal; U+0041 also has a
    // glyph named with "41".
    const std::vector<CharacterItem> items = {CharacterItem::character(0x41, 1), CharacterItem::character(0x29, 2),
                                              CharacterItem::character(0x34, 3)};
    const std::vector<std::string> names = {".notdef", "uni0041", "parenright", "x41"};
    const auto found = CharGrouper::search("41", items, *CharGrouper::searchNames(names));
    ASSERT_TRUE(found);
    EXPECT_EQ(grouperScalars(*found), (std::vector<std::uint32_t>{0x41, 0x29, 0x34}));
}

} // namespace
} // namespace glyphora
