#include "foundation/CharacterSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace glyphora;

namespace {

using CodePoints = std::vector<std::uint32_t>;

TEST(CharacterSet, ListsItsMembersAscendingAcrossPlanes)
{
    struct Case {
        const char* name;
        CodePoints inserted;
        CodePoints codePoints;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"the letters A and B", {'B', 'A'}, {65, 66}},
        {"U+1F600 in the second plane", {0x1F600}, {128512}},
        {"a byte with every bit set", {8, 9, 10, 11, 12, 13, 14, 15}, {8, 9, 10, 11, 12, 13, 14, 15}},
        {"first and last of each plane's bitmap", {0, 0xFFFF, 0x10000, 0x10FFFF}, {0, 0xFFFF, 0x10000, 0x10FFFF}},
        {"planes in order whatever the insertion order", {0x20000, 'z', 0x1F600, 0x10FFFF},
         {'z', 0x1F600, 0x20000, 0x10FFFF}},
        {"inserted twice, listed once", {'x', 'x'}, {'x'}},
        {"beyond the last plane is no member", {0x110000, 0xFFFFFFFF, 'a'}, {'a'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSet set;
        for (std::uint32_t codePoint : c.inserted)
            set.insert(codePoint);
        EXPECT_EQ(set.codePoints(), c.codePoints);
        for (std::uint32_t codePoint : c.codePoints)
            EXPECT_TRUE(set.contains(codePoint)) << codePoint;
    }
}

TEST(CharacterSet, ScalarsLeaveOutTheSurrogatesThatCodePointsList)
{
    CharacterSet set;
    set.insert(0xD7FE, 0xE001);
    const CodePoints codePoints = set.codePoints();
    ASSERT_EQ(codePoints.size(), 0xE001u - 0xD7FEu + 1);
    EXPECT_EQ(codePoints.front(), 0xD7FEu);
    EXPECT_EQ(codePoints.back(), 0xE001u);
    EXPECT_TRUE(set.contains(0xD800));
    EXPECT_EQ(set.scalars(), (std::vector<char32_t>{0xD7FE, 0xD7FF, 0xE000, 0xE001}));
}

TEST(CharacterSet, RangesAreInclusiveAndCutAtTheLastCodePoint)
{
    struct Case {
        const char* name;
        std::uint32_t first, last;
        CodePoints codePoints;
    };
    const Case cases[] = {
        {"one code point", 'a', 'a', {'a'}},
        {"across a plane boundary", 0xFFFE, 0x10001, {0xFFFE, 0xFFFF, 0x10000, 0x10001}},
        {"reversed is empty", 'b', 'a', {}},
        {"up to the largest number stops at U+10FFFF", 0x10FFFE, 0xFFFFFFFF, {0x10FFFE, 0x10FFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSet set;
        set.insert(c.first, c.last);
        EXPECT_EQ(set.codePoints(), c.codePoints);
    }
}

TEST(CharacterSet, CopiesAreIndependent)
{
    CharacterSet original;
    original.insert('a');
    CharacterSet copy = original;
    copy.insert(0x1F600);
    original = copy;
    copy.insert('b');
    EXPECT_EQ(original.codePoints(), (CodePoints{'a', 0x1F600}));
    EXPECT_EQ(copy.codePoints(), (CodePoints{'a', 'b', 0x1F600}));
    EXPECT_FALSE(original.contains('b'));
}

} // namespace
