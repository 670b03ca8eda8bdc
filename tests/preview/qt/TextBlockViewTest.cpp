// Text blocks on screen: height for width, the render that arrives from the
// block's own queue, the badge with Alt, and the Book and Characters stacks.

#include "preview/qt/TextBlockView.h"
#include "preview/qt/TextLayoutStackView.h"

#include "../TextLayoutTestFonts.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct NoLayoutSaver : TextLayoutSaver {
    void save(const TextLayout&) override {}
};

PreviewColors blockViewColors()
{
    PreviewColors colors;
    colors.previewTypography = {0.1, 0.1, 0.1, 1};
    colors.previewMissing = {0.9, 0.1, 0.1, 1};
    colors.primary = {0, 0, 1, 1};
    colors.secondary = {0.5, 0.5, 0.5, 1};
    return colors;
}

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

TEST(TextBlockViewTest, BadgeShowsLineHeightWhileAltIsHeld)
{
    TextRenderer renderer;
    renderer.fontItem = glyphora::testing::textLayoutFixtureItem();
    renderer.block = TextBlock::make({.content = "ABC", .size = 25.5, .lineHeight = 1.25});
    TextBlockView view;
    view.setRenderer(renderer);
    view.setBadgeVisible(true);
    EXPECT_EQ(view.badgeText(), "25.5");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(view.badgeText(), "1.25");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
    EXPECT_EQ(view.badgeText(), "25.5");
}

TEST(TextBlockViewTest, LayoutStacks)
{
    NoLayoutSaver saver;
    for (const TextLayout* layout : {&TextLayout::book(), &TextLayout::characters()}) {
        auto model = TextLayoutModel::make(*layout, {"dejavu", glyphora::testing::textLayoutReadableItem()},
                                           DisplayConfig{}, saver, false);
        QScrollArea window;
        auto* stack = new TextLayoutStackView;
        stack->setModel(model, blockViewColors());
        window.setWidget(stack);
        window.setWidgetResizable(true);
        window.resize(720, 900);
        window.show();
        ASSERT_EQ(stack->blockViews().size(), layout->blocks.size());
        ASSERT_TRUE(glyphora::testing::waitUntil([&] {
            for (auto* view : stack->blockViews())
                if (view->isVisible() && view->height() > 0 && view->shownRenders() == 0)
                    return false;
            return true;
        }));
        EXPECT_GT(inkIn(stack->blockViews().front()->image()), 0);
        glyphora::testing::saveShot(window, QString("text-layout-") + QString::fromStdString(*layout->id.userFriendlyName).toLower());

        // A magnified model re-renders its blocks at the new sizes.
        const int before = stack->blockViews().front()->shownRenders();
        model->sizeMagnifier().setRawValue(1.5);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return stack->blockViews().front()->shownRenders() > before; }));
        EXPECT_EQ(stack->blockViews().front()->renderer().block.size, model->blocks.front()->block.size);
    }
}
