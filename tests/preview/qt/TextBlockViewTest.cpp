// Text blocks on screen: height for width and the render that arrives from
// the block's own queue.

#include "preview/qt/TextBlockView.h"

#include "../TextLayoutTestFonts.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "LogFileCapture.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

int inkIn(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

TEST(TextBlockViewTest, HeightFollowsWidthAndTheRenderArrives)
{
    TextRenderer renderer;
    renderer.fontItem = glyphora::testing::textLayoutReadableItem();
    renderer.block = TextBlock::make({.content = textLayoutPangram(), .size = 20});
    TextBlockView view;
    view.setRenderer(renderer);
    const int wide = view.heightForWidth(800);
    const int narrow = view.heightForWidth(200);
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, wide);

    view.resize(400, view.heightForWidth(400));
    view.show();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return view.shownRenders() > 0; }));
    EXPECT_GT(inkIn(view.image()), 0);
    glyphora::testing::saveShot(view, "text-block-view");
}

// A block whose font cannot be set keeps a place 10 high on screen and says
// why, instead of collapsing out of sight.
TEST(TextBlockViewTest, ABlockThatCannotBeSetKeepsTenPointsAndLogsWhy)
{
    glyphora::testing::LogCapture log;
    TextRenderer renderer;
    renderer.block = TextBlock::make({.content = textLayoutPangram(), .size = 20});
    TextBlockView view;
    view.setRenderer(renderer);
    EXPECT_EQ(view.heightForWidth(300), TextBlockView::minimumSide);
    // Once for the width measured, with the size found.
    const auto lines = log.linesStartingWith("Empty textblock, faulty font?");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("[300, 0]") != std::string::npos; }),
              1)
        << (lines.empty() ? std::string("no line") : lines.front());
}

// While the render for a new width is on its way, the old bitmap stays at the
// top on the side the block is aligned to: a centred block stays centred.
TEST(TextBlockViewTest, TheOldBitmapStaysWhereTheAlignmentPutsIt)
{
    struct Case {
        TextBlock::Alignment align;
        double centre; // of the ink, as a share of the new width
    };
    for (const Case& c : {Case{TextBlock::Alignment::center, 0.5}, Case{TextBlock::Alignment::right, 1.0}}) {
        SCOPED_TRACE(int(c.align));
        TextRenderer renderer;
        renderer.fontItem = glyphora::testing::textLayoutReadableItem();
        renderer.block = TextBlock::make({.content = "Hamburg", .size = 20, .align = c.align});
        TextBlockView view;
        view.setRenderer(renderer);
        view.resize(400, view.heightForWidth(400));
        view.show();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return view.shownRenders() > 0; }));
        // Wider, and drawn before the next render can arrive.
        view.resize(600, view.heightForWidth(600));
        const QImage drawn = view.grab().toImage();
        int left = drawn.width(), right = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) > 0 && qGray(drawn.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left);
        const double shown = c.align == TextBlock::Alignment::center ? (left + right) / 2.0 : right;
        EXPECT_NEAR(shown / drawn.width(), c.centre, 0.06) << left << ".." << right << " of " << drawn.width();
    }
}
