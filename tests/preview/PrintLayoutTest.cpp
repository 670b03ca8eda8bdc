// Printing: sections paginated one after another, page placement, the footer
// text and band, and a text layout typeset across pages at the screen's scale.

#include "preview/LayoutPrint.h"
#include "preview/PrintLayout.h"

#include "LogFileCapture.h"
#include "TextLayoutTestFonts.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct FakeSection : Printable {
    int pages;
    double height;
    std::vector<std::string> sectionTitles;
    FakeSection(int pages, double height, std::vector<std::string> titles = {})
        : pages(pages), height(height), sectionTitles(std::move(titles))
    {
    }
    Size size(Size page) override { return {page.width, height}; }
    int pageCount(Size) override { return pages; }
    Rect rect(int page, Size pageSize) override { return {{0, (page - 1) * pageSize.height}, pageSize}; }
    std::vector<std::string> titles(int page, Size) override
    {
        return page == 1 ? sectionTitles : std::vector<std::string>{};
    }
};

struct PrintSaver : TextLayoutSaver {
    void save(const TextLayout&) override {}
};

std::string printWords(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string(i % 2 ? "ABC" : "DEF");
    return text;
}

} // namespace

TEST(PrintLayoutTest, SectionsArePaginatedInOrder)
{
    FakeSection first(3, 2100, {"One"});
    FakeSection second(1, 300, {"Two words"});
    PrintLayout layout;
    layout.sections = {&first, &second};
    const Size page{500, 700};
    EXPECT_EQ(layout.layoutSections(page), (Size{500, 2400}));
    EXPECT_EQ(second.frame, (Rect{{0, 2100}, {500, 300}}));
    EXPECT_EQ(layout.pageCount(page), 4);
    EXPECT_EQ(layout.rectForPage(3, page), (Rect{{0, 1400}, page}));
    EXPECT_EQ(layout.rectForPage(4, page), (Rect{{0, 2100}, page})) << "moved by the second section's origin";

    glyphora::testing::LogCapture log;
    EXPECT_EQ(layout.rectForPage(5, page), Rect{});
    EXPECT_EQ(log.count("Section not found"), 1u);

    PrintLayout empty;
    EXPECT_EQ(empty.pageCount(page), 0);
}

TEST(PrintLayoutTest, FooterText)
{
    PrintLayout layout;
    EXPECT_EQ(layout.footer(1, 3, {}), "Glyphora app  \u2764\uFE0E  Page 1 of 3");
    layout.footerPrefix = "Prefix";
    EXPECT_EQ(layout.footer(2, 4, {"Test Sans 24.0pt", "Other\tface"}),
              "1.\u00a0Test\u00a0Sans\u00a024.0pt\u20032.\u00a0Other\u00a0face\u2002\u2014\u2002Prefix"
              "\u2002\u2014\u2002Glyphora app  \u2764\uFE0E  Page 2 of 4");
}

TEST(PrintLayoutTest, PrintableRectPlacementAndFooterBand)
{
    PrintLayout::PageInfo page{{612, 792}, {{18, 18}, {576, 756}}, 36, 36, 36, 36};
    const Rect printable = PrintLayout::printableRect(page);
    EXPECT_EQ(printable, (Rect{{36, 36}, {540, 792 - 36 - 25 - 36}}));
    EXPECT_EQ(PrintLayout::locationOfPrintRect({{0, 0}, {500, 600}}, printable),
              (Point{36 + 20, 36 + (695 - 600) / 2.0}));

    auto plain = PrintLayout::footerGeometry(printable, 40, false);
    EXPECT_EQ(plain.band, (Rect{{36, 731}, {540, 25}}));
    EXPECT_EQ(plain.text.size.height, 25) << "never taller than the band";
    EXPECT_FALSE(plain.separator);
    auto titled = PrintLayout::footerGeometry(printable, 8, true);
    ASSERT_TRUE(titled.separator);
    EXPECT_EQ(titled.separator->size.height, 0.5);
    EXPECT_LT(titled.separator->origin.y, titled.text.origin.y);
}

TEST(LayoutPrintTest, ScaleAndGapFollowTheScreen)
{
    PrintSaver saver;
    struct Case {
        double dpi, scale, gap;
    };
    for (const auto& c : {Case{144, 0.5, 8}, Case{0, 1, 16}, Case{-3, 1, 16}, Case{36, 2, 32}, Case{72, 1, 16}}) {
        auto model = TextLayoutModel::make(TextLayout{{"P", std::nullopt, std::nullopt},
                                                      {TextBlock::make({.content = "A", .size = 24})}},
                                           {"f", glyphora::testing::textLayoutFixtureItem("f")}, DisplayConfig{}, saver, false);
        LayoutPrint print(model, c.dpi, PreviewColors{});
        EXPECT_EQ(model->sizeMagnifier().value(), c.scale) << c.dpi;
        EXPECT_EQ(print.gap(), c.gap) << c.dpi;
        EXPECT_EQ(model->blocks[0]->block.size, 24 * c.scale);
    }
}

TEST(LayoutPrintTest, BlocksSplitAcrossPagesWithCaptions)
{
    PrintSaver saver;
    auto model = TextLayoutModel::make(
        TextLayout{{"P", std::nullopt, std::nullopt},
                   {TextBlock::make({.content = printWords(400), .size = 12.25}), TextBlock::make({.content = ""}),
                    TextBlock::make({.content = "ABC", .size = 30})}},
        {"f", glyphora::testing::textLayoutFixtureItem("f")}, DisplayConfig{}, saver, false);
    LayoutPrint print(model, 72, PreviewColors{});
    const Size page{300, 200};
    const Size content = print.size(page);
    ASSERT_GE(print.pieces().size(), 3u);
    EXPECT_EQ(content.height, print.pieces().back().y + print.pieces().back().height);
    const int pages = print.pageCount(page);
    EXPECT_GE(pages, 2);
    // The first block runs over the page; its next piece starts a page and
    // continues where the text stopped.
    const auto& a = print.pieces()[0];
    const auto& b = print.pieces()[1];
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(std::fmod(b.y, page.height), 0);
    EXPECT_EQ(b.typeset.frames.front().start, a.typeset.frames.back().end);
    for (const auto& piece : print.pieces()) {
        EXPECT_LE(std::fmod(piece.y, page.height) + piece.height, page.height + 1e-6) << "a piece fits its page";
        EXPECT_GT(piece.height, 0);
    }
    EXPECT_EQ(print.titles(1, page), std::vector<std::string>{"Glyphora Test Caf\u00e9 Regular 12.3pt"});
    EXPECT_EQ(print.titles(pages, page).back(), "Glyphora Test Caf\u00e9 Regular 30.0pt");

    PrintLayout layout;
    layout.sections = {&print};
    EXPECT_EQ(layout.pageCount(page), pages);
}

TEST(LayoutPrintTest, EmptyLayoutAndUnknownFont)
{
    PrintSaver saver;
    auto empty = TextLayoutModel::make(TextLayout::empty(), {"", nullptr}, DisplayConfig{}, saver, false);
    LayoutPrint print(empty, 72, PreviewColors{});
    EXPECT_EQ(print.size({300, 200}), (Size{300, 0}));
    EXPECT_EQ(print.pageCount({300, 200}), 0);

    LayoutPrint::Piece piece{TextRenderer{}, {}, 0, 10, glyphora::testing::textLayoutFixtureItem("")};
    EXPECT_EQ(LayoutPrint::caption(piece), "\u2014");
    piece.font = glyphora::testing::textLayoutFixtureItem("x");
    piece.renderer.block.size = 0;
    EXPECT_EQ(LayoutPrint::caption(piece), "Glyphora Test Caf\u00e9 Regular 0.0pt");
}
