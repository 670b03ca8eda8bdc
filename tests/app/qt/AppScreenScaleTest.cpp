// The main window moved from a screen at scale 1 to one at scale 2 (a run
// of its own gives the tests' desktop the second screen): the text blocks of
// the detail's Text tab are drawn anew at the new scale as the window
// arrives, not scaled up until something else makes them render.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailTextController.h"
#include "navigation/Router.h"
#include "preview/qt/TextBlockView.h"
#include "window/OverviewCoordinator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

std::vector<TextBlockView*> shownBlocks(QWidget& window)
{
    std::vector<TextBlockView*> blocks;
    for (TextBlockView* block : window.findChildren<TextBlockView*>())
        if (block->isVisible())
            blocks.push_back(block);
    return blocks;
}

} // namespace

TEST(AppScreenScale, TheDetailsTextBlocksRenderAtTheNewScaleAsTheWindowReachesItsScreen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs the second screen of its own run";
    QScreen* first = screens[0];
    QScreen* second = screens[1];
    ASSERT_EQ(first->devicePixelRatio(), 1.0);
    ASSERT_EQ(second->devicePixelRatio(), 2.0);

    AppLibraryWorld w;
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    w.window().move(first->geometry().topLeft() + QPoint(40, 40));
    w.coordinator->overviewCoordinator()->overview->showDetail(fonts.front().id, DetailTab::text);
    const auto& router = w.coordinator->router();
    DetailController* pane = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        pane = router->stack().size() == 2 ? dynamic_cast<DetailController*>(router->top().get()) : nullptr;
        return pane && pane->currentDetail() == std::optional<Detail>(DetailTab::text) && pane->isVisible();
    }));
    std::vector<TextBlockView*> blocks;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        blocks = shownBlocks(w.window());
        // Each block rendered for its settled width.
        return !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), [](TextBlockView* block) {
            return !block->image().isNull() && block->image().devicePixelRatio() == 1.0 &&
                   block->image().width() == block->width();
        });
    }));
    ASSERT_EQ(w.window().screen(), first);

    // What the blocks show the moment the window's screen changes, before
    // any render queued meanwhile could come back.
    QWindow* handle = w.window().windowHandle();
    ASSERT_TRUE(handle);
    std::vector<double> scalesOnArrival;
    // The bitmap's width in pixels and the block's own width.
    std::vector<std::pair<int, int>> widthsOnArrival;
    QObject::connect(handle, &QWindow::screenChanged, &w.window(), [&](QScreen*) {
        for (TextBlockView* block : blocks) {
            scalesOnArrival.push_back(block->image().devicePixelRatio());
            widthsOnArrival.emplace_back(block->image().width(), block->width());
        }
    });

    w.window().move(second->geometry().topLeft() + QPoint(40, 40));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !scalesOnArrival.empty(); }));
    EXPECT_EQ(w.window().screen(), second);

    ASSERT_EQ(scalesOnArrival.size(), blocks.size());
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(scalesOnArrival[index], 2.0);
        // Twice the pixels across, for the same place on screen.
        EXPECT_EQ(widthsOnArrival[index].first, 2 * widthsOnArrival[index].second);
    }
    // And back: scale 1 again at once.
    scalesOnArrival.clear();
    w.window().move(first->geometry().topLeft() + QPoint(40, 40));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !scalesOnArrival.empty(); }));
    for (double scale : scalesOnArrival)
        EXPECT_EQ(scale, 1.0);
}

} // namespace glyphora
