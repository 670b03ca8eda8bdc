#include "detail/CharFilter.h"
#include "detail/CharacterItem.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(CharFilter, LeavesOutEmptyCharactersAndKeepsVisibleOnes)
{
    struct Case {
        std::uint32_t scalar;
        bool passes;
    };
    const Case cases[] = {
        {0x0020, false}, {0x00A0, false}, {0x2028, false}, {0x3000, false}, {0x0085, false}, {0x000A, false},
        {0x200B, false}, {0x200D, false}, {0xFEFF, false}, {0x0000, false}, {0x001F, false}, {0x0009, false},
        {0xFE0F, false}, {0xFE00, false}, {0xE0100, false}, {0xE01EF, false}, {0xFE10, true}, {0xE01F0, true},
        {0x034F, false}, {0x115F, false}, {0x1160, false}, {0x17B4, false}, {0x17B5, false}, {0x180B, false},
        {0x180C, false}, {0x180D, false}, {0x2800, false}, {0x3164, false}, {0xFFA0, false}, {0xFFFC, false},
        {0x0041, true}, {0x0031, true}, {0x0301, true}, {0x0300, true}, {0xE000, true}, {0x2801, true},
        {0x180E, false}, // Mongolian vowel separator: a format character since Unicode 6.3
        {0x1F600, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharFilter::allows(c.scalar), c.passes) << std::hex << c.scalar;
}

TEST(CharFilter, SetsAreAskedSeparately)
{
    EXPECT_TRUE(CharFilter::contains(CharFilter::Set::whitespace, 0x00A0));
    EXPECT_FALSE(CharFilter::contains(CharFilter::Set::controlCharacters, 0x00A0));
    EXPECT_TRUE(CharFilter::contains(CharFilter::Set::controlCharacters, 0x200B));
    EXPECT_FALSE(CharFilter::contains(CharFilter::Set::whitespace, 0x200B));
    EXPECT_TRUE(CharFilter::contains(CharFilter::Set::variationSelectors, 0xFE0F));
    EXPECT_TRUE(CharFilter::contains(CharFilter::Set::additionalEmptyChars, 0x2800));
    EXPECT_FALSE(CharFilter::contains(CharFilter::Set::additionalEmptyChars, 0x2801));
    EXPECT_TRUE(CharFilter::allows(CharacterItem::character(0x41, 3)));
    EXPECT_FALSE(CharFilter::allows(CharacterItem::character(0x20, 3)));
}

} // namespace
} // namespace glyphora
