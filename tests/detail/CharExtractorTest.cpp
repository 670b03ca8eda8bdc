#include "detail/CharExtractor.h"
#include "detail/CharacterItem.h"
#include "platform/facilities/fonts/FontFace.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace glyphora {
namespace {

using CharMap = std::vector<std::pair<std::uint32_t, unsigned>>;

CharacterSet charactersOf(const CharMap& map)
{
    CharacterSet set;
    for (const auto& [c, glyph] : map)
        set.insert(c);
    return set;
}

std::vector<std::uint32_t> scalarsOf(const std::vector<CharacterItem>& items)
{
    std::vector<std::uint32_t> scalars;
    for (const auto& item : items)
        scalars.push_back(item.scalar);
    return scalars;
}

std::vector<unsigned> unmappedGlyphsOf(const std::vector<CharacterItem>& items)
{
    std::vector<unsigned> glyphs;
    for (const auto& item : items)
        if (!item.isMapped())
            glyphs.push_back(item.glyph);
    return glyphs;
}

TEST(CharExtractorSteps, FiltersEmptyCharactersAndGlyphsAndListsUnmappedGlyphsLast)
{
    // Glyph 6 has no ink; glyph 1 (space) only a filtered character reaches.
    const CharMap map = {{0x20, 1}, {0x41, 2}, {0x43, 6}, {0x391, 2}, {0x200B, 3}, {0x2800, 4}};
    auto inked = [](std::uint16_t glyph) { return glyph != 6 && glyph != 8; };
    const auto items = CharExtractor::extract(map, charactersOf(map), 10, inked);
    EXPECT_EQ(scalarsOf(items), (std::vector<std::uint32_t>{0x41, 0x391, 0, 0, 0}));
    EXPECT_EQ(unmappedGlyphsOf(items), (std::vector<unsigned>{5, 7, 9}));
    EXPECT_EQ(items[0].glyph, 2);
    EXPECT_EQ(items[1].glyph, 2);
    EXPECT_EQ(items[2].stringValue, "\xEF\xBF\xBD");
}

TEST(CharExtractorSteps, EdgeCasesOfTheGlyphRange)
{
    auto inked = [](std::uint16_t) { return true; };
    // An empty set lists only the unmapped glyphs; one glyph or none lists nothing.
    EXPECT_EQ(unmappedGlyphsOf(CharExtractor::extract({}, {}, 3, inked)), (std::vector<unsigned>{1, 2}));
    EXPECT_TRUE(CharExtractor::extract({}, {}, 1, inked).empty());
    EXPECT_TRUE(CharExtractor::extract({}, {}, 0, inked).empty());
    // The unmapped glyphs end at 65534, however many glyphs the font claims.
    for (unsigned count : {65535u, 65536u, 70000u}) {
        const auto unmapped = CharExtractor::unmappedGlyphs(count, {});
        ASSERT_FALSE(unmapped.empty());
        EXPECT_EQ(unmapped.size(), 65534u) << count;
        EXPECT_EQ(unmapped.back().glyph, 65534) << count;
    }
    EXPECT_EQ(CharExtractor::unmappedGlyphs(65534, {}).back().glyph, 65533);
    // A character the font does not map gets glyph 0, which is never unmapped.
    const auto items = CharExtractor::extract({}, charactersOf({{0x41, 0}}), 2, inked);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], CharacterItem::character(0x41, 0));
    EXPECT_EQ(items[1], CharacterItem::unmapped(1));
}

TEST(CharExtractorSteps, EachDistinctGlyphIsTestedOnceAcrossChunks)
{
    std::vector<CharacterItem> items;
    for (std::uint16_t glyph = 1; glyph <= 950; ++glyph) {
        items.push_back(CharacterItem::character(0x4E00 + glyph, glyph));
        items.push_back(CharacterItem::character(0x9000 + glyph, glyph)); // shared glyphs
    }
    std::vector<std::atomic<int>> calls(951);
    const auto empty = CharExtractor::emptyGlyphs(items, [&](std::uint16_t glyph) {
        calls[glyph].fetch_add(1);
        return glyph % 7 != 0;
    });
    for (std::uint16_t glyph = 1; glyph <= 950; ++glyph) {
        EXPECT_EQ(calls[glyph].load(), 1) << glyph;
        EXPECT_EQ(empty.contains(glyph), glyph % 7 == 0) << glyph;
    }
}

TEST(CharExtractorFont, ListsTheVisibleCharactersOfAFixtureFont)
{
    auto face = std::make_shared<FontFace>(testing::fixture("fonts/GlyphoraTestCharacters-Regular.ttf"));
    const auto items = CharExtractor(face).characters();
    // Spaces, U+200B, U+FE0F and U+2800 are drawn but left out; C has an empty
    // outline; A and Alpha share a glyph and are both listed.
    EXPECT_EQ(scalarsOf(items), (std::vector<std::uint32_t>{0x41, 0x42, 0x61, 0xC5, 0xE0, 0x391, 0x3B1, 0x661, 0, 0}));
    // Unmapped: .notdef never; a.alt and uni00C5.alt have ink, empty.unmapped none.
    EXPECT_EQ(unmappedGlyphsOf(items), (std::vector<unsigned>{14, 16}));
    EXPECT_EQ(items[0].glyph, items[5].glyph);
}

TEST(CharExtractorFont, InkOfOutlineAndBitmapGlyphs)
{
    const FontFace outlines(testing::fixture("fonts/GlyphoraTestCharacters-Regular.ttf"));
    EXPECT_TRUE(outlines.glyphHasInk(6));   // A
    EXPECT_FALSE(outlines.glyphHasInk(8));  // the empty C
    EXPECT_FALSE(outlines.glyphHasInk(15)); // empty.unmapped
    EXPECT_FALSE(outlines.glyphHasInk(17)); // beyond the glyphs
    EXPECT_FALSE(outlines.glyphHasInk(100000));

    // A bitmap-only face: A has no outline but a colour bitmap; space has neither.
    auto bitmaps = std::make_shared<FontFace>(testing::fixture("fonts/GlyphoraTestCBDT-Regular.ttf"));
    const auto a = bitmaps->glyphForCharacter(0x41);
    const auto space = bitmaps->glyphForCharacter(0x20);
    ASSERT_TRUE(a && space);
    EXPECT_TRUE(bitmaps->glyphHasInk(*a));
    EXPECT_FALSE(bitmaps->glyphHasInk(*space));
    const auto items = CharExtractor(bitmaps).characters();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), CharacterItem::character(0x41, std::uint16_t(*a)));
}

TEST(CharExtractorFont, SymbolFontsListTheirSymbolMap)
{
    const FontFace symbol(testing::fixture("fonts/GlyphoraTestSymbol-Regular.ttf"));
    ASSERT_FALSE(symbol.glyphForCharacter(0xF041).has_value()); // no Unicode map
    const auto map = symbol.characterGlyphs();
    ASSERT_FALSE(map.empty());
    for (const auto& [c, glyph] : map) {
        EXPECT_GE(c, 0xF000u);
        EXPECT_NE(glyph, 0u);
    }
}

TEST(CharExtractorFont, TheInkTestMayRunOnManyThreadsAtOnce)
{
    const FontFace face(testing::fixture("fonts/GlyphoraTestCharacters-Regular.ttf"));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                for (unsigned glyph = 0; glyph < 17; ++glyph)
                    if (face.glyphHasInk(glyph) != (glyph != 8 && glyph != 15))
                        ++wrong;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace glyphora
