// The text form of layout files: the writer's exact output, the reader's
// leniency and edge cases, and a round trip over generated layouts.

#include "preview/TextLayoutExporter.h"
#include "preview/TextLayoutParser.h"

#include <gtest/gtest.h>

#include <random>

using namespace glyphora;

namespace {

const TextLayout::ID layoutFileID{"Test", std::nullopt, std::nullopt};

std::optional<TextLayout> parseLayoutText(std::string_view text)
{
    return TextLayoutParser().parse(text, layoutFileID);
}

std::optional<TextBlock> onlyBlock(std::string_view text)
{
    auto layout = parseLayoutText(text);
    if (!layout || layout->blocks.size() != 1)
        return std::nullopt;
    return layout->blocks[0];
}

} // namespace

TEST(TextLayoutExporterTest, TwoBlockExample)
{
    TextLayout layout{layoutFileID,
                      {TextBlock::make({.content = "A heading", .size = 48, .lineHeight = 1,
                                        .align = TextBlock::Alignment::center}),
                       TextBlock::make({.content = "First paragraph.\nSecond paragraph."})}};
    EXPECT_EQ(TextLayoutExporter("---").exportLayout(layout),
              "---\nsize: 48.0\nlineHeight: 1.0\nalign: center\n---\nA heading\n"
              "---\nsize: 15.0\n---\nFirst paragraph.\nSecond paragraph.");
    EXPECT_EQ(TextLayoutExporter().exportLayout(TextLayout{layoutFileID, {}}), "");
}

TEST(TextLayoutExporterTest, EveryAttributeInOrderAndEscapedSeparators)
{
    TextBlock block = TextBlock::make({.content = "---\n----\n---", .size = 600, .lineHeight = 2.5, .tracking = -2.5,
                                       .paragraphSpacing = 0, .firstLineIndent = 0.00001, .columns = 3,
                                       .align = TextBlock::Alignment::justified,
                                       .lineBreak = TextBlock::LineBreak::clip});
    EXPECT_EQ(TextLayoutExporter().exportBlock(block),
              "---\nsize: 600.0\nlineHeight: 2.5\ntracking: -2.5\nparagraphSpacing: 0.0\nfirstLineIndent: 1e-05\n"
              "columns: 3\nalign: justified\nlineBreak: clip\n---\n ---\n----\n ---\n");
}

TEST(TextLayoutExporterTest, NumberForms)
{
    const std::pair<double, const char*> cases[] = {
        {15, "15.0"}, {1.2, "1.2"}, {-2.5, "-2.5"}, {0.00001, "1e-05"}, {0.0001, "0.0001"}, {0, "0.0"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e300, "1e+300"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(formatLayoutNumber(value), text);
}

TEST(TextLayoutParserTest, Attributes)
{
    struct Case {
        const char* text;
        double size;
        std::int64_t columns;
        TextBlock::Alignment align;
    };
    const Case cases[] = {
        {"---\nsize: 200\n---\nX", 200, 1, TextBlock::Alignment::natural},
        {"---\nsize : 20\n---\nX", 20, 1, TextBlock::Alignment::natural},
        {"---\nSIZE:20\n---\nX", 20, 1, TextBlock::Alignment::natural},
        {"---\nsize: 20pt\n---\nX", 15, 1, TextBlock::Alignment::natural},
        {"---\nsize: 20,5\n---\nX", 15, 1, TextBlock::Alignment::natural},
        {"---\nsize: 1e3\n---\nX", 600, 1, TextBlock::Alignment::natural},
        {"---\nsize: nan\n---\nX", 8, 1, TextBlock::Alignment::natural},
        {"---\ncolumns: 2.0\n---\nX", 15, 1, TextBlock::Alignment::natural},
        {"---\ncolumns: 9\n---\nX", 15, 3, TextBlock::Alignment::natural},
        {"---\ncolumns: +2\n---\nX", 15, 2, TextBlock::Alignment::natural},
        {"---\ncolumns: 99999999999999999999\n---\nX", 15, 1, TextBlock::Alignment::natural},
        {"---\nalign: Center\n---\nX", 15, 1, TextBlock::Alignment::natural},
        {"---\nalign: center\nALIGN: right\n---\nX", 15, 1, TextBlock::Alignment::right},
        {"---\nnote: a: b\nsize: 30\nstray line\n:\n---\nX", 30, 1, TextBlock::Alignment::natural},
        {"size: 30\n---\nX", 30, 1, TextBlock::Alignment::natural},
    };
    for (const auto& c : cases) {
        auto block = onlyBlock(c.text);
        ASSERT_TRUE(block) << c.text;
        EXPECT_EQ(block->size, c.size) << c.text;
        EXPECT_EQ(block->columns, c.columns) << c.text;
        EXPECT_EQ(block->align, c.align) << c.text;
        EXPECT_EQ(block->content, "X") << c.text;
    }
    auto lineHeight = onlyBlock("---\nLineHeight: 1.5\n---\nX");
    ASSERT_TRUE(lineHeight);
    EXPECT_EQ(lineHeight->lineHeight, 1.5);
}

TEST(TextLayoutParserTest, Structure)
{
    EXPECT_FALSE(parseLayoutText("Hello"));
    EXPECT_FALSE(parseLayoutText("\n\n  \n"));
    EXPECT_FALSE(parseLayoutText("---\nsize: 20\n---"));
    EXPECT_FALSE(parseLayoutText("Hello\n---\n"));
    auto empty = parseLayoutText("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->blocks.empty());
    EXPECT_EQ(empty->id.name, "Test");

    // CRLF line ends, separators with a CR, content keeps leading blank lines
    // and loses trailing space; " ---" and "----" are content.
    auto layout = parseLayoutText("---\r\nsize: 20\r\n---\r\n\r\n ---\r\n----\r\nend  \r\n\r\n---\r\nsize: 30\r\n---\r\nB\r\n");
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->blocks.size(), 2u);
    EXPECT_EQ(layout->blocks[0].size, 20);
    EXPECT_EQ(layout->blocks[0].content, "\r\n ---\r\n----\r\nend");
    EXPECT_EQ(layout->blocks[1].size, 30);
    EXPECT_EQ(layout->blocks[1].content, "B");

    // A separator-looking text inside content cannot split a block.
    auto marker = onlyBlock("---\nsize: 15\n---\nbefore __BLOCK_SEPARATOR__ after");
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->content, "before __BLOCK_SEPARATOR__ after");
}

TEST(TextLayoutParserTest, TrailingEmptyBlockSurvivesRoundTrip)
{
    TextLayout layout{layoutFileID, {TextBlock::make({.content = "Title"}), TextBlock::make({.size = 8})}};
    std::string text = TextLayoutExporter().exportLayout(layout);
    auto read = parseLayoutText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, layout);
}

TEST(TextLayoutParserTest, RoundTripOverGeneratedLayouts)
{
    std::mt19937 random(31);
    const std::vector<std::string> lines{"", "---", " ---", "----", "Hello, world", "  indented", "ünïcödé ✓",
                                         "size: 20", "a\tb", "---x"};
    auto pick = [&](auto low, auto high) {
        using T = decltype(low);
        if constexpr (std::is_integral_v<T>)
            return std::uniform_int_distribution<T>(low, high)(random);
        else
            return std::uniform_real_distribution<T>(low, high)(random);
    };
    for (int round = 0; round < 300; ++round) {
        TextLayout layout{layoutFileID, {}};
        const int count = pick(0, 4);
        for (int b = 0; b < count; ++b) {
            std::string content;
            const int lineCount = pick(0, 4);
            for (int l = 0; l < lineCount; ++l)
                content += (l ? "\n" : "") + lines[pick(size_t{0}, lines.size() - 1)];
            TextBlock block = TextBlock::make(
                {.content = content, .size = pick(-10.0, 700.0), .lineHeight = pick(0.0, 4.0),
                 .tracking = pick(-20.0, 60.0), .paragraphSpacing = pick(-5.0, 120.0),
                 .firstLineIndent = pick(-5.0, 120.0), .columns = pick(std::int64_t{-1}, std::int64_t{5}),
                 .align = allAlignments()[pick(size_t{0}, size_t{4})],
                 .lineBreak = pick(0, 1) ? TextBlock::LineBreak::clip : TextBlock::LineBreak::wrap});
            layout.blocks.push_back(block);
        }
        const std::string text = TextLayoutExporter().exportLayout(layout);
        auto read = parseLayoutText(text);
        ASSERT_TRUE(read) << text;
        ASSERT_EQ(read->blocks.size(), layout.blocks.size()) << text;
        for (size_t i = 0; i < layout.blocks.size(); ++i) {
            TextBlock expected = layout.blocks[i];
            // What the format gives up: trailing white space, and "---" lines
            // come back with a space before them.
            std::string content;
            size_t start = 0;
            while (true) {
                size_t end = expected.content.find('\n', start);
                std::string line = expected.content.substr(start, end == std::string::npos ? end : end - start);
                content += (start ? "\n" : "") + (line == "---" ? " ---" : line);
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back())))
                content.pop_back();
            expected.content = content;
            EXPECT_EQ(read->blocks[i], expected) << text;
        }
    }
}
