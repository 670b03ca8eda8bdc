// Text blocks on screen: height for width and the render that arrives from
// the block's own queue.

#include "preview/qt/TextBlockView.h"

#include "../TextLayoutTestFonts.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QApplication>
#include <QKeyEvent>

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
