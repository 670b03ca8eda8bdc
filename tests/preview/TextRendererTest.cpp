// Typesetting a text block in a fixture font: column widths and balancing,
// the paragraph style, alignment by paragraph direction, and what missing
// characters leave on the bitmap.

#include "preview/TextRenderer.h"

#include "TextLayoutTestFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace glyphora;

namespace {

TextRenderer rendererFor(const std::string& text, std::int64_t columns = 1, double size = 20)
{
    TextRenderer renderer;
    renderer.fontItem = glyphora::testing::textLayoutFixtureItem("renderer");
    renderer.block = TextBlock::make({.content = text, .size = size, .columns = columns});
    renderer.color = {0, 0, 0, 1};
    renderer.missingColor = {0, 1, 0, 1};
    return renderer;
}

std::string repeatedWords(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string(i % 3 == 0 ? "ABC" : i % 3 == 1 ? "DEF" : "face");
    return text;
}

int inkPixels(const PreviewRender& render)
{
    int count = 0;
    for (auto pixel : render.pixels)
        count += (pixel >> 24) != 0;
    return count;
}

} // namespace

TEST(TextRendererTest, OneColumnHasTheNaturalHeight)
{
    TextRenderer renderer = rendererFor(repeatedWords(40));
    auto framesetter = renderer.makeFramesetter();
    ASSERT_TRUE(framesetter);
    const double natural = framesetter->suggest(0, 200, std::numeric_limits<double>::infinity()).height;
    EXPECT_GT(natural, framesetter->linePitch() * 2) << "the text wraps";
    EXPECT_EQ(renderer.measure(*framesetter, 0, 200), natural);
}

TEST(TextRendererTest, ColumnsShareTheWidthAndBalance)
{
    for (std::int64_t columns : {2, 3}) {
        TextRenderer renderer = rendererFor(repeatedWords(120), columns);
        auto set = renderer.typeset(300, std::nullopt, 0);
        ASSERT_EQ(set.frames.size(), static_cast<size_t>(columns));
        const double width = (300 - (columns - 1) * 32.0) / columns;
        for (std::int64_t i = 0; i < columns; ++i) {
            EXPECT_DOUBLE_EQ(set.frames[i].width, width);
            EXPECT_DOUBLE_EQ(set.frames[i].x, i * (width + 32));
        }
        EXPECT_EQ(set.end(), renderer.block.content.size()) << "all the text fits the balanced height";

        // The last column ends no more than the tolerance above the tallest.
        auto framesetter = renderer.makeFramesetter();
        const double H = framesetter->suggest(0, width, std::numeric_limits<double>::infinity()).height;
        const double L = renderer.linePitchEstimate();
        const double tolerance = std::min(H / (2.0 * columns), (columns - 0.4) * L);
        std::vector<double> heights;
        for (const auto& frame : set.frames)
            heights.push_back(frame.lines.empty() ? 0 : frame.lines.back().top + framesetter->linePitch());
        const double tallest = *std::max_element(heights.begin(), heights.end());
        EXPECT_LE(tallest - heights.back(), tolerance + 1e-9) << columns << " columns";
        EXPECT_LT(set.frames[0].height, H) << "columns are shorter than the single column";
    }
}

TEST(TextRendererTest, AMaximumHeightCutsTheColumns)
{
    TextRenderer renderer = rendererFor(repeatedWords(120), 2);
    auto set = renderer.typeset(300, 40, 0);
    for (const auto& frame : set.frames)
        EXPECT_EQ(frame.height, 40);
    EXPECT_LT(set.end(), renderer.block.content.size());
}

TEST(TextRendererTest, ParagraphStyle)
{
    TextRenderer renderer = rendererFor("A", 1, 20);
    const auto& cached = renderer.fontItem->cached();
    const double unit = std::round(cached.ascender * 20) + std::round(cached.descender * 20);
    ASSERT_GT(unit, 0);
    struct Case {
        double lineHeight, multiple, adjustment;
    };
    for (const auto& c : {Case{1.0, 1.1, -0.1 * unit}, Case{1.2, 1.2, 0}, Case{0.5, 1.1, -0.6 * unit}}) {
        renderer.block.lineHeight = c.lineHeight;
        auto style = renderer.paragraphStyle();
        EXPECT_DOUBLE_EQ(style.lineHeightMultiple, c.multiple);
        EXPECT_NEAR(style.lineSpacingAdjustment, c.adjustment, 1e-9);
        EXPECT_EQ(style.minimumLineHeight, 0);
        EXPECT_EQ(style.maximumLineHeight, 0);
    }
    renderer.block.lineBreak = TextBlock::LineBreak::clip;
    EXPECT_TRUE(renderer.paragraphStyle().clip);
}

TEST(TextRendererTest, NaturalAlignmentFollowsTheParagraphDirection)
{
    // Hebrew letters are not in the font: boxes stand in for them, so the
    // words still have widths to align.
    for (auto [text, rightAligned] : std::vector<std::pair<std::string, bool>>{
             {"ABC DEF", false}, {"\u05D0\u05D1\u05D2 \u05D3\u05D4", true}}) {
        TextRenderer renderer = rendererFor(text);
        renderer.missingGlyphs = DisplayConfig::MissingGlyphs::lastResort;
        auto set = renderer.typeset(400, std::nullopt, 0);
        ASSERT_EQ(set.frames.at(0).lines.size(), 1u);
        const auto& line = set.frames[0].lines[0];
        ASSERT_FALSE(line.pieces.empty());
        EXPECT_EQ(line.pieces.front().x > 100, rightAligned) << text;
        if (rightAligned) {
            EXPECT_GT(line.pieces.front().start, line.pieces.back().start) << "right-to-left visual order";
        }
    }
}

TEST(TextRendererTest, MissingCharactersByMode)
{
    struct Case {
        DisplayConfig::MissingGlyphs mode;
        bool ink;
    };
    for (const auto& c : {Case{DisplayConfig::MissingGlyphs::gap, false}, Case{DisplayConfig::MissingGlyphs::skip, false},
                          Case{DisplayConfig::MissingGlyphs::lastResort, true}}) {
        TextRenderer renderer = rendererFor("xxx");
        renderer.missingGlyphs = c.mode;
        auto render = renderer.render(200, 60, 1);
        ASSERT_TRUE(render);
        EXPECT_EQ(inkPixels(*render) > 0, c.ink) << static_cast<int>(c.mode);
    }
    auto plain = rendererFor("ABC").render(200, 60, 1);
    ASSERT_TRUE(plain);
    EXPECT_GT(inkPixels(*plain), 0);
}

TEST(TextRendererTest, ClippedBlocksKeepOneLinePerParagraph)
{
    TextRenderer renderer = rendererFor(repeatedWords(60) + "\nABC");
    renderer.block.lineBreak = TextBlock::LineBreak::clip;
    auto set = renderer.typeset(200, std::nullopt, 0);
    EXPECT_EQ(set.frames.at(0).lines.size(), 2u);
    renderer.block.lineBreak = TextBlock::LineBreak::wrap;
    EXPECT_GT(renderer.typeset(200, std::nullopt, 0).frames.at(0).lines.size(), 2u);
}

// A word wider than its column (the Characters layout's alphabet in a narrow
// pane) breaks between letters: no line sticks out of the column on either
// side, whatever the alignment, and the lines still hold all of the text.
TEST(TextRendererTest, AWordWiderThanTheColumnBreaksBetweenLettersAndStaysInside)
{
    const std::string word = "ABCDEFABCDEFABCDEFABCDEFABCDEF";
    for (auto align : {TextBlock::Alignment::center, TextBlock::Alignment::right, TextBlock::Alignment::natural,
                       TextBlock::Alignment::justified}) {
        SCOPED_TRACE(static_cast<int>(align));
        TextRenderer renderer = rendererFor(word + " face\n" + word);
        renderer.block.align = align;
        renderer.block.tracking = 5;
        const double column = 150;
        auto set = renderer.typeset(column, std::nullopt, 0);
        ASSERT_EQ(set.frames.size(), 1u);
        const auto& lines = set.frames[0].lines;
        ASSERT_GT(lines.size(), 4u);
        std::size_t next = 0;
        for (const auto& line : lines) {
            ASSERT_FALSE(line.pieces.empty());
            EXPECT_EQ(line.start, next) << "the lines follow each other";
            next = line.end;
            EXPECT_GE(line.pieces.front().x, 0);
            EXPECT_LE(line.pieces.front().x + line.width, column + 1e-6);
        }
        EXPECT_EQ(next, renderer.block.content.size());
        // A wider column after the narrow one still sets the word on one line.
        auto wide = renderer.typeset(2000, std::nullopt, 0);
        EXPECT_EQ(wide.frames.at(0).lines.size(), 2u);
    }
}
