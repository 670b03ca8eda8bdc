// The controls of the overview's preview cells in the program, used with the
// pointer: the quick-action corner shows on hover and collects the cell's
// font into the Quick Collection (or opens the details where a click
// collects), in the grid and in the list's preview row, the family
// badge of a grouped cell names the faces and opens the family, Shift over
// the activation badge shows that a click switches off, and the list's
// preview row opens the family and compares its font.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "ScratchPreferences.h"
#include "SweepStates.h"
#include "detail/qt/DetailController.h"
#include "library/Container.h"
#include "library/FontTagSet.h"
#include "library/MainStorage.h"
#include "library/Tag.h"
#include "preview/qt/PreviewGridCell.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/grid/qt/ActionIndicator.h"
#include "ui/grid/qt/ActivationIndicator.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/grid/qt/GridView.h"
#include "lists/GridSelection.h"
#include "navigation/Router.h"
#include "lists/qt/FontTableCellDelegate.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "qt/SaveShot.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewTableView.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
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

void clickAt(QWidget& cell, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A press in the same turn as the window's activation only activates it:
    // a user's click comes in a later turn.
    QApplication::processEvents();
    const QPointF global = cell.mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&cell, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, modifiers);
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

// Whether the stored font is in the Quick Collection, read from the library.
bool collected(AppLibraryWorld& world, const ManagedFont& font)
{
    return world.library.storage()->tagStorage()->font(font, Tag::quickCollection());
}

TEST(AppPreviewCells, TheActionCornerShowsOnHoverAndCollectsIntoTheQuickCollection)
{
    // A click selects there, and in collection mode a click collects too.
    for (const std::int64_t primaryAction : {0, 1}) {
        SCOPED_TRACE(primaryAction);
        auto world = cellsWorld(false, Overview::Display::grid, primaryAction);
        GridController* grid = testing::sweepGrid(*world);
        ASSERT_TRUE(grid);
        PreviewGridCell* cell = firstCell(*grid);
        ASSERT_TRUE(cell);
        const ManagedFont font = grid->container()->managed(static_cast<std::size_t>(cell->index));
        ASSERT_FALSE(collected(*world, font));
        EXPECT_FALSE(cell->showsActionIndicator());

        // With a click that opens details the corner waits for Ctrl.
        const Qt::KeyboardModifiers held = primaryAction == 1 ? Qt::ControlModifier : Qt::NoModifier;
        hoverAt(*cell, QPointF(cell->width() / 2.0, cell->height() / 2.0), held);
        if (primaryAction == 0)
            EXPECT_TRUE(cell->showsActionIndicator());
        EXPECT_EQ(cell->action().icon, "collectionMiniTemplate");
        hoverAt(*cell, actionCorner(*cell));
        clickAt(*cell, actionCorner(*cell));
        EXPECT_TRUE(collected(*world, font));
        EXPECT_TRUE(cell->action().isActive);
        // It stays shown while collected, with the pointer gone.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cell, &leave);
        EXPECT_TRUE(cell->showsActionIndicator());

        // A second click takes it out again; no detail opened on the way.
        hoverAt(*cell, actionCorner(*cell));
        clickAt(*cell, actionCorner(*cell));
        EXPECT_FALSE(collected(*world, font));
        EXPECT_FALSE(cell->action().isActive);
        EXPECT_EQ(world->coordinator->router()->stack().size(), 1u);
    }
}

// Where a click opens the details, holding Ctrl over a cell makes the whole
// cell its collect button, and a Ctrl-click there collects the font once.
TEST(AppPreviewCells, CtrlOverACellWhereAClickOpensDetailsHoversItsAction)
{
    auto world = cellsWorld(false, Overview::Display::grid, 1);
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* cell = firstCell(*grid);
    ASSERT_TRUE(cell);
    const ManagedFont font = grid->container()->managed(static_cast<std::size_t>(cell->index));
    const QPointF middle(cell->width() / 2.0, cell->height() / 2.0);
    hoverAt(*cell, middle);
    EXPECT_EQ(cell->pointer().hover(), PreviewCellChrome::HoverPart::preview);
    QTest::keyPress(cell, Qt::Key_Control);
    EXPECT_EQ(cell->pointer().hover(), PreviewCellChrome::HoverPart::action);
    EXPECT_TRUE(cell->showsActionIndicator());
    clickAt(*cell, middle, Qt::ControlModifier);
    EXPECT_TRUE(testing::processEventsUntil([&] { return collected(*world, font); }));
    QTest::keyRelease(cell, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(cell->pointer().hover(), PreviewCellChrome::HoverPart::preview);
    EXPECT_TRUE(collected(*world, font));
    EXPECT_EQ(world->coordinator->router()->stack().size(), 1u);
}

// The list's preview row offers the same corner for its font.
TEST(AppPreviewCells, TheListsPreviewRowCornerCollectsItsFont)
{
    auto world = cellsWorld(false, Overview::Display::list);
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() > 0;
    }));
    FontTableModel& rows = list->tableModel();
    list->tableDelegate().outlineView()->setCurrentIndex(rows.index(1, 0));
    PreviewCell& preview = list->tableView().preview();
    ASSERT_TRUE(testing::processEventsUntil([&] { return list->mainFontItem().has_value(); }));
    const auto font = world->library.storage()->fontRepo()->font(list->mainFontItem()->id());
    ASSERT_TRUE(font);
    ASSERT_FALSE(collected(*world, *font));

    hoverAt(preview, actionCorner(preview));
    EXPECT_TRUE(preview.showsActionIndicator());
    clickAt(preview, actionCorner(preview));
    EXPECT_TRUE(collected(*world, *font));
    EXPECT_TRUE(preview.action().isActive);

    hoverAt(preview, actionCorner(preview));
    clickAt(preview, actionCorner(preview));
    EXPECT_FALSE(collected(*world, *font));
    EXPECT_FALSE(preview.action().isActive);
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

// A family whose regular style comes both as outlines and as bitmap
// strikes alone shows the outlines: the strikes draw nothing at the cell's
// size.
TEST(AppPreviewCells, AFamilyCellShowsAFaceThatCanDraw)
{
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(
        std::vector<std::string>{"GlyphoraTestBitmap-Regular.ttf", "GlyphoraTestBitmap-LightCondensed.ttf",
                                 "GlyphoraTestWide-Regular.ttf"},
        nullptr, [] {
            Preferences& prefs = Preferences::shared();
            prefs.set(true, Preferences::collapseFamilies());
            Overview::save(Overview::Display::grid, prefs);
        });
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* family = firstCell(*grid);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->familyCount(), 3);
    ASSERT_TRUE(family->fontItem());
    EXPECT_EQ(family->fontItem()->descriptor().file.filename(), "GlyphoraTestWide-Regular.ttf");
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

// The list's preview row always stands for a font of the list it tops: the
// first row's before the user moves to one, the user's row after, and a
// font of the new list when the source changes under it.
TEST(AppPreviewCells, TheListsPreviewRowShowsAFontOfTheShownList)
{
    auto world = cellsWorld(false, Overview::Display::list);
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() > 1;
    }));
    PreviewCell& preview = list->tableView().preview();
    const auto shownID = [&]() -> std::string { return preview.fontItem() ? preview.fontItem()->id() : ""; };
    const auto rowID = [&](int row) {
        const auto fonts = list->tableModel().fonts(list->tableModel().index(row, 0));
        return fonts.empty() ? std::string() : fonts.front().id;
    };

    // Nothing chosen: the first row's font, named, above the table.
    EXPECT_FALSE(list->tableDelegate().outlineView()->currentIndex().isValid());
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownID() == rowID(0); })) << shownID();
    EXPECT_TRUE(preview.title().has_value() && !preview.title()->empty());
    EXPECT_GT(preview.height(), 0);
    testing::saveShot(world->window(), "appListPreviewFirstRow");

    // The user's row.
    list->tableDelegate().outlineView()->setCurrentIndex(list->tableModel().index(2, 0));
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownID() == rowID(2); }));

    // Another source without that font: the row shows one of its own.
    const std::string chosen = rowID(2);
    const std::string other = rowID(0);
    const auto otherFont = world->library.storage()->fontRepo()->font(other);
    ASSERT_TRUE(otherFont);
    {
        FontTagSet collection(world->library.storage(), Tag::quickCollection());
        collection.add({*otherFont});
    }
    world->coordinator->sidebarCoordinator()->select({Tag::quickCollection()});
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() == 1 && rowID(0) == other;
    }));
    PreviewCell& shown = list->tableView().preview();
    EXPECT_TRUE(testing::processEventsUntil([&] { return shown.fontItem() && shown.fontItem()->id() == other; }))
        << (shown.fontItem() ? shown.fontItem()->id() : "none") << " still showing " << chosen;

    // A source without fonts: the row shows none.
    world->coordinator->sidebarCoordinator()->select({Tag::active()});
    EXPECT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() == 0 && !list->tableView().preview().fontItem();
    }));
}

// With "Auto Size to Fit Window" on, the list's columns share its width:
// the list never scrolls sideways, whether it is made in a wide window or
// the window is resized under it.
TEST(AppPreviewCells, FittedListColumnsNeverScrollSideways)
{
    auto world = cellsWorld(false, Overview::Display::grid);
    ASSERT_TRUE(Preferences::shared().boolValue(Preferences::overviewTableFit()));
    const auto table = [&]() -> OverviewTableController* {
        return dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
    };
    // The list is made in a window that is wide already.
    world->window().resize(1360, 800);
    QApplication::processEvents();
    Overview::save(Overview::Display::list, Preferences::shared());
    ASSERT_TRUE(testing::processEventsUntil([&] { return table() && table()->tableModel().rowCount() > 0; }));
    for (const int width : {1360, 1000, 1600}) {
        world->window().resize(width, 800);
        OutlineView* view = nullptr;
        const bool fits = testing::processEventsUntil(
            [&] {
                view = table()->tableDelegate().outlineView();
                return view->horizontalScrollBar()->maximum() == 0;
            },
            3000);
        EXPECT_TRUE(fits) << width << ": scrolls by " << view->horizontalScrollBar()->maximum() << " in "
                          << view->viewport()->width();
        EXPECT_LE(view->header()->length(), view->viewport()->width()) << width;
    }
    testing::saveShot(world->window(), "appListFittedColumns");
}

TEST(AppPreviewCells, ShiftClickOnTheActivationBadgeSwitchesOffAsItShows)
{
    auto world = cellsWorld(false, Overview::Display::grid);
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    PreviewGridCell* first = firstCell(*grid);
    ASSERT_TRUE(first);
    const auto row = static_cast<std::size_t>(first->index);
    auto isOn = [&] {
        const auto& shown = grid->container();
        const auto fonts = shown->managedList(row);
        return !fonts.empty() && std::all_of(fonts.begin(), fonts.end(), [&](const ManagedFont& font) {
            return shown->isTagged(font, Tag::active()) || shown->isTagged(font, Tag::tempActive());
        });
    };
    auto cell = [&]() -> PreviewGridCell& { return *firstCell(*grid); };
    const QPointF badge(12, 16);
    ASSERT_FALSE(isOn());
    hoverAt(cell(), badge);
    clickAt(cell(), badge);
    ASSERT_TRUE(testing::processEventsUntil(isOn));

    hoverAt(cell(), badge);
    QTest::keyPress(&cell(), Qt::Key_Shift);
    EXPECT_EQ(cell().activationIndicator().icon, QStringLiteral("minusMiniTemplate"));
    clickAt(cell(), badge, Qt::ShiftModifier);
    EXPECT_TRUE(testing::processEventsUntil([&] { return !isOn(); }));

    // Off already, a Shift-click leaves the font off.
    hoverAt(cell(), badge, Qt::ShiftModifier);
    clickAt(cell(), badge, Qt::ShiftModifier);
    QTest::keyRelease(&cell(), Qt::Key_Shift, Qt::ShiftModifier);
    testing::processEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(isOn());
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

// The list's preview row shows its font's activation badge as a grid cell
// does, and follows a switch made from the table's own badge: on, the badge
// shows full; off again, it shows the inactive badge.
TEST(AppPreviewCells, TheListsPreviewRowShowsAndFollowsItsActivation)
{
    auto world = cellsWorld(false, Overview::Display::list);
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return list && list->tableModel().rowCount() > 1;
    }));
    OutlineView& outline = *list->tableDelegate().outlineView();
    const QModelIndex row = list->tableModel().index(1, 0);
    outline.setCurrentIndex(row);
    PreviewCell& preview = list->tableView().preview();
    const std::string rowFont = list->tableModel().fonts(row).front().id;
    ASSERT_TRUE(testing::processEventsUntil([&] { return preview.fontItem() && preview.fontItem()->id() == rowFont; }));
    using Kind = CellConfig::Activation::Kind;
    EXPECT_EQ(preview.activationState().kind, Kind::none);

    // A click on the row's badge where the list draws it: a family's row
    // carries it in its header, across the columns.
    const auto clickBadge = [&] {
        const QModelIndex at = list->tableModel().index(1, 0);
        auto* cells = dynamic_cast<FontTableCellDelegate*>(outline.itemDelegateForIndex(at));
        ASSERT_NE(cells, nullptr);
        const QRect badge = cells->badgeRect(outline.visualRect(at), at);
        ASSERT_FALSE(badge.isEmpty());
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, badge.center());
    };
    clickBadge();
    EXPECT_TRUE(testing::processEventsUntil([&] { return preview.activationState().kind == Kind::full; }))
        << "the preview shows badge " << int(preview.activationState().kind);
    // A second click apart from the first, not a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    clickBadge();
    EXPECT_TRUE(testing::processEventsUntil([&] { return preview.activationState().kind == Kind::none; }))
        << "the preview shows badge " << int(preview.activationState().kind);
    ASSERT_TRUE(janitor.closeAll());
}

} // namespace
} // namespace glyphora
