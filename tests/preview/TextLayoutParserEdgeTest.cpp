// The layout reader's edge cases: every value's range, unreadable values,
// case rules, repeated keys, separators that are not separators, and the
// shapes of text around the blocks.

#include "preview/TextLayoutParser.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace glyphora;

namespace {

const TextLayout::ID edgeLayoutID{"Edge", std::nullopt, std::nullopt};

TextBlock edgeBlock(const std::string& attributes)
{
    auto layout = TextLayoutParser().parse("---\n" + attributes + "\n---\nX", edgeLayoutID);
    if (!layout || layout->blocks.size() != 1)
        ADD_FAILURE() << attributes;
    return layout && !layout->blocks.empty() ? layout->blocks[0] : TextBlock{};
}

} // namespace

TEST(TextLayoutParserEdgeTest, ClampTable)
{
    struct Case {
        const char* attributes;
        double TextBlock::*field;
        double expected;
    };
    const Case cases[] = {
        {"size: 4", &TextBlock::size, 8},
        {"size: 1000", &TextBlock::size, 600},
        {"size: big", &TextBlock::size, 15},
        {"size: nan", &TextBlock::size, 8},
        {"lineHeight: 0", &TextBlock::lineHeight, 1.0},
        {"lineHeight: 0.05", &TextBlock::lineHeight, 0.1},
        {"lineHeight: 5", &TextBlock::lineHeight, 3},
        {"lineHeight: nan", &TextBlock::lineHeight, 0.1},
        {"tracking: -20", &TextBlock::tracking, -10},
        {"tracking: nan", &TextBlock::tracking, -10},
        {"paragraphSpacing: -3", &TextBlock::paragraphSpacing, 0},
        {"paragraphSpacing: nan", &TextBlock::paragraphSpacing, 0},
        {"firstLineIndent: 250", &TextBlock::firstLineIndent, 100},
        {"firstLineIndent: nan", &TextBlock::firstLineIndent, 0},
        {"", &TextBlock::paragraphSpacing, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edgeBlock(c.attributes).*c.field, c.expected) << c.attributes;

    struct ColumnCase {
        const char* value;
        std::int64_t expected;
    };
    for (auto [value, expected] : {ColumnCase{"0", 1}, ColumnCase{"7", 3}, ColumnCase{"2.5", 1}, ColumnCase{"2", 2}})
        EXPECT_EQ(edgeBlock(std::string("columns: ") + value).columns, expected) << value;
}

TEST(TextLayoutParserEdgeTest, CaseRulesAndRepeatedKeys)
{
    EXPECT_EQ(edgeBlock("align: Center").align, TextBlock::Alignment::natural);
    EXPECT_EQ(edgeBlock("ALIGN: center").align, TextBlock::Alignment::center);
    EXPECT_EQ(edgeBlock("lineBreak: clip").lineBreak, TextBlock::LineBreak::clip);
    EXPECT_EQ(edgeBlock("linebreak: Clip").lineBreak, TextBlock::LineBreak::wrap);
    EXPECT_EQ(edgeBlock("lineBreak: none").lineBreak, TextBlock::LineBreak::wrap);
    EXPECT_EQ(edgeBlock("size: 20\nSize: 30").size, 30);
}

TEST(TextLayoutParserEdgeTest, TextShapes)
{
    const TextLayoutParser parser;
    // A hyphen line with trailing blanks is content.
    auto layout = parser.parse("---\nsize: 20\n---\nA\n--- \nB", edgeLayoutID);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->blocks.size(), 1u);
    EXPECT_EQ(layout->blocks[0].content, "A\n--- \nB");

    EXPECT_FALSE(parser.parse("Just text\nand more", edgeLayoutID));

    layout = parser.parse("size: 30\n---\nFirst\n---\nsize: 40\n---\nSecond", edgeLayoutID);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->blocks.size(), 2u);
    EXPECT_EQ(layout->blocks[0].size, 30);
    EXPECT_EQ(layout->blocks[1].content, "Second");

    layout = parser.parse("---\nsize: 20\n---\n\n\n  Indented\n\n\n", edgeLayoutID);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->blocks.at(0).content, "\n\n  Indented");

    layout = parser.parse("", edgeLayoutID);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->blocks.empty());
    EXPECT_EQ(layout->id.name, "Edge");

    // CRLF separators, and an empty last block written with its line feed.
    layout = parser.parse("---\r\nsize: 20\r\n---\r\nA\r\n---\r\nsize: 9\r\n---\r\n", edgeLayoutID);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->blocks.size(), 2u);
    EXPECT_EQ(layout->blocks[0].content, "A");
    EXPECT_EQ(layout->blocks[1].size, 9);
    EXPECT_EQ(layout->blocks[1].content, "");
}

// A file of nothing but separators (a million of them once froze the program
// while it made a million blocks) holds too many blocks; exactly the bound
// still reads, one more does not.
TEST(TextLayoutParserEdgeTest, BlockCountIsBounded)
{
    const auto blocks = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += "---\nsize: 20\n---\nX\n";
        return text;
    };
    const TextLayoutParser parser;
    auto atBound = parser.parse(blocks(TextLayoutParser::kMaxBlocks), edgeLayoutID);
    ASSERT_TRUE(atBound);
    EXPECT_EQ(atBound->blocks.size(), TextLayoutParser::kMaxBlocks);
    EXPECT_FALSE(parser.parse(blocks(TextLayoutParser::kMaxBlocks + 1), edgeLayoutID));

    std::string separators;
    for (int i = 0; i < 200000; ++i)
        separators += "---\n";
    EXPECT_FALSE(parser.parse(separators, edgeLayoutID));
}
