// The program over a library: a double click on a preview of the overview
// pushes that font's detail pane over it, and Space closes the pane again.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/AppCoordinator.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailHeaderView.h"
#include "preview/qt/PreviewCell.h"
#include "qt/SaveShot.h"
#include "ui/qt/GridCell.h"
#include "ui/qt/GridView.h"
#include "window/Router.h"
#include "window/qt/GridController.h"
#include "window/qt/OverviewGridController.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(AppDetailPane, OpensFromTheOverviewAndClosesOnSpace)
{
    AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
        Preferences& prefs = Preferences::shared();
        Overview::save(Overview::Display::grid, prefs);
        prefs.set(std::int64_t{6}, Preferences::preferredDetailContentView());
    });
    const auto& router = w.coordinator->router();
    auto grid = [&] {
        return dynamic_cast<OverviewGridController*>(w.coordinator->overviewCoordinator()->overview->controller().get());
    };
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return grid() && !grid()->gridController().gridView().visibleCells().empty();
    }));
    GridCell* cell = grid()->gridController().gridView().visibleCells().front();
    QWidget& view = cell->view();
    const int apart = QApplication::doubleClickInterval() + 100;
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center(), apart);

    ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
    auto* pane = dynamic_cast<DetailController*>(router->top().get());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail().has_value(); }));
    EXPECT_EQ(pane->currentDetail(), Detail::info);
    EXPECT_EQ(pane->window(), &w.window());
    testing::processEventsUntil(
        [&] { return pane->isVisible() && pane->width() > 400 && pane->header().preview().image().has_value(); },
        5000);
    testing::saveShot(w.window(), "appDetailPane");

    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Space);
    EXPECT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
}

} // namespace
} // namespace glyphora
