// The controls of the overview's preview cells in the program, used with the
// pointer: the quick-action corner shows on hover and collects the cell into
// the selection (or opens the details where a click collects), the family
// badge of a grouped cell names the faces and opens the family, Shift over
// the activation badge shows that a click switches off, and the list's
// preview row opens the family and compares its font.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "ScratchPreferences.h"
#include "SweepStates.h"
#include "detail/qt/DetailController.h"
#include "library/Container.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/qt/ActionIndicator.h"
#include "ui/qt/ActivationIndicator.h"
#include "ui/qt/GridView.h"
#include "lists/GridSelection.h"
#include "detail/Router.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewTableView.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

std::unique_ptr<AppLibraryWorld> cellsWorld(bool grouped, Overview::Display display, std::int64_t primaryAction = 0)
{
    testing::resetSharedPreferences();
    return std::make_unique<AppLibraryWorld>(testing::sweepFonts(), nullptr, [=] {
        Preferences& prefs = Preferences::shared();
        prefs.set(grouped, Preferences::collapseFamilies());
        prefs.set(primaryAction, Preferences::cellActionPrimary());
        Overview::save(display, prefs);
    });
}

// The pointer comes over the cell and rests at the point.
void hoverAt(QWidget& cell, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF global = cell.mapToGlobal(point);
    // The cell reads the pointer's place when a modifier key changes.
    QCursor::setPos(global.toPoint());
    QEnterEvent enter(point, point, global);
    QApplication::sendEvent(&cell, &enter);
    QMouseEvent move(QEvent::MouseMove, point, global, Qt::NoButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(&cell, &move);
}

void clickAt(QWidget& cell, QPointF point)
{
    // A press in the same turn as the window's activation only activates it:
    // a user's click comes in a later turn.
    QApplication::processEvents();
    const QPointF global = cell.mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cell, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&cell, &release);
}

// A point well inside the trailing bottom corner's triangle.
QPointF actionCorner(const QWidget& cell)
{
    return {cell.width() - 10.0, cell.height() - 10.0};
}

PreviewGridCell* firstCell(GridController& grid)
{
    std::vector<GridCell*> cells = grid.gridView().visibleCells();
    std::sort(cells.begin(), cells.end(), [](GridCell* a, GridCell* b) { return a->index < b->index; });
    return cells.empty() ? nullptr : dynamic_cast<PreviewGridCell*>(cells.front());
}

TEST(AppPreviewCells, TheActionCornerShowsOnHoverAndCollectsIntoTheSelection)
{
    auto world = cellsWorld(false, Overview::Display::grid);
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* cell = firstCell(*grid);
    ASSERT_TRUE(cell);
    const auto row = static_cast<std::size_t>(cell->index);
    EXPECT_FALSE(cell->showsActionIndicator());

    hoverAt(*cell, QPointF(cell->width() / 2.0, cell->height() / 2.0));
    EXPECT_TRUE(cell->showsActionIndicator());
    EXPECT_EQ(cell->action().icon, "collectionMiniTemplate");
    hoverAt(*cell, actionCorner(*cell));
    clickAt(*cell, actionCorner(*cell));
    EXPECT_TRUE(grid->selection().isSelected(row));
    EXPECT_TRUE(cell->action().isActive);
    // A second click takes it out again; no detail opened on the way.
    clickAt(*cell, actionCorner(*cell));
    EXPECT_FALSE(grid->selection().isSelected(row));
    EXPECT_EQ(world->coordinator->router()->stack().size(), 1u);
}

TEST(AppPreviewCells, WhereAClickCollectsTheCornerOpensTheDetails)
{
    auto world = cellsWorld(false, Overview::Display::grid, 2);
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* cell = firstCell(*grid);
    ASSERT_TRUE(cell);
    const std::string id = grid->container()->managed(static_cast<std::size_t>(cell->index)).id;
    hoverAt(*cell, actionCorner(*cell));
    EXPECT_EQ(cell->action().icon, "magnifyTemplate");
    EXPECT_TRUE(cell->showsActionIndicator());
    EXPECT_EQ(cell->pointer().hover(), PreviewCellChrome::HoverPart::action);
    clickAt(*cell, actionCorner(*cell));
    DetailController* pane = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (pane = testing::sweepDetail(*world)) != nullptr; }));
    EXPECT_EQ(pane->fontItem().id(), id);
}

TEST(AppPreviewCells, AGroupedCellShowsItsFamilyAndItsBadgeOpensIt)
{
    auto world = cellsWorld(true, Overview::Display::grid);
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* family = nullptr;
    for (GridCell* cell : grid->gridView().visibleCells())
        if (grid->container()->managedList(static_cast<std::size_t>(cell->index)).size() == 3)
            family = dynamic_cast<PreviewGridCell*>(cell);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->familyCount(), 3);
    ASSERT_TRUE(family->familyButton()->isVisibleTo(family));
    EXPECT_EQ(family->familyButton()->text(), QStringLiteral("3"));
    // A cell of one face shows no badge.
    for (GridCell* cell : grid->gridView().visibleCells()) {
        if (grid->container()->managedList(static_cast<std::size_t>(cell->index)).size() == 1) {
            EXPECT_FALSE(dynamic_cast<PreviewGridCell*>(cell)->familyButton()->isVisibleTo(&cell->view()));
        }
    }

    family->familyButton()->click();
    DetailController* pane = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return (pane = testing::sweepDetail(*world)) && pane->currentDetail().has_value(); }));
    EXPECT_EQ(pane->currentDetail(), DetailTab::familyPreview);
}

TEST(AppPreviewCells, ShiftOverTheActivationBadgeShowsTheSwitchOff)
{
    auto world = cellsWorld(false, Overview::Display::grid);
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* cell = firstCell(*grid);
    ASSERT_TRUE(cell);
    const QPointF badge(12, 16);
    hoverAt(*cell, badge);
    EXPECT_EQ(cell->activationIndicator().icon, QStringLiteral("activatedMiniTemplate"));
    QTest::keyPress(cell, Qt::Key_Shift);
    EXPECT_EQ(cell->activationIndicator().icon, QStringLiteral("minusMiniTemplate"));
    QTest::keyRelease(cell, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(cell->activationIndicator().icon, QStringLiteral("activatedMiniTemplate"));
}

TEST(AppPreviewCells, TheListsPreviewRowOpensTheFamilyAndComparesItsFont)
{
    auto world = cellsWorld(true, Overview::Display::list);
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() > 0;
    }));
    FontTableModel& rows = list->tableModel();
    QModelIndex family;
    for (int row = 0; row < rows.rowCount() && !family.isValid(); ++row)
        if (rows.rowCount(rows.index(row, 0)) == 3)
            family = rows.index(row, 0);
    ASSERT_TRUE(family.isValid());
    list->tableDelegate().outlineView()->setCurrentIndex(family);
    PreviewCell& preview = list->tableView().preview();
    ASSERT_TRUE(testing::processEventsUntil([&] { return preview.familyCount() == 3; }));
    ASSERT_TRUE(preview.familyButton()->isVisibleTo(&preview));
    ASSERT_TRUE(preview.compareButton()->isVisibleTo(&preview));

    const std::string mainID = list->mainFontItem()->id();
    preview.compareButton()->click();
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const auto& compared = list->displayConfig().compareItem;
        return compared && compared->id() == mainID;
    }));
    preview.compareButton()->click();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !list->displayConfig().compareItem; }));

    preview.familyButton()->click();
    DetailController* pane = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return (pane = testing::sweepDetail(*world)) && pane->currentDetail().has_value(); }));
    EXPECT_EQ(pane->currentDetail(), DetailTab::familyPreview);
}

} // namespace
} // namespace glyphora
