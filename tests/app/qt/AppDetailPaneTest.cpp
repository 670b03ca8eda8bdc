// The program over a library: a double click on a preview of the overview
// pushes that font's detail pane over it, and Space closes the pane again.
// In the list a double click or Return on a row opens the row's font, a
// family row its first font.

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
#include "window/qt/FontTableController.h"
#include "window/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(AppDetailPane, DoubleClickOrReturnOnAListRowOpensItsFont)
{
    AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, [] {
        Preferences::shared().set(true, Preferences::collapseFamilies());
        Overview::save(Overview::Display::list, Preferences::shared());
    });
    const auto& router = w.coordinator->router();
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(w.coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableController().rowCount() > 1;
    }));
    enum class Gesture { doubleClick, returnKey, enterKey };
    for (const Gesture gesture : {Gesture::returnKey, Gesture::enterKey, Gesture::doubleClick}) {
        SCOPED_TRACE(static_cast<int>(gesture));
        FontTableController& rows = list->tableController();
        OutlineView& view = *rows.outlineView();
        // The last row: its font is not the one the preview row shows first.
        const QModelIndex row = rows.index(rows.rowCount() - 1, 0);
        const std::string expected = rows.fonts(row).front().id;
        view.scrollTo(row);
        if (gesture == Gesture::doubleClick) {
            // On the row's second cell: the first holds the family's disclosure.
            const QModelIndex cell = row.siblingAtColumn(std::min(1, rows.columnCount() - 1));
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(cell).center());
        } else {
            view.setFocus();
            view.setCurrentIndex(row);
            QTest::keyClick(&view, gesture == Gesture::returnKey ? Qt::Key_Return : Qt::Key_Enter);
        }
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 2; }));
        auto* pane = dynamic_cast<DetailController*>(router->top().get());
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->fontItem().id(), expected);
        router->pop(Router::Predicate(), false);
        ASSERT_TRUE(testing::processEventsUntil([&] { return router->stack().size() == 1; }));
        list = dynamic_cast<OverviewTableController*>(w.coordinator->overviewCoordinator()->overview->controller().get());
        ASSERT_TRUE(list);
    }
}

} // namespace
} // namespace glyphora
