// Drags of fonts started as a person starts them, from the grid, the list
// and the detail pane's header, and dropped on a tag of the sidebar, on the
// sidebar's empty part, on the window's content, and outside the program.
// The desktop's drag loop is stood in for by delivering the drag's own data
// to the target as enter, move and drop events. Every drag ends with the
// program running, its store sound, and a drop on a tag tagging exactly the
// dragged fonts.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailHeaderView.h"
#include "library/Container.h"
#include "library/TagDescriptor.h"
#include "library/TagStorage.h"
#include "preview/qt/PreviewCell.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "ui/drag/FontItemDescriptor.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "lists/GridSelection.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "window/qt/MainViewController.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

using testing::SweepState;

enum class From { grid, list, detailHeader };
enum class To { tag, sidebarSpace, window, outside };

struct DragCase {
    From from;
    To to;
    const char* name;
};

const DragCase dragCases[] = {
    {From::grid, To::tag, "GridToTag"},
    {From::grid, To::sidebarSpace, "GridToSidebar"},
    {From::grid, To::window, "GridToWindow"},
    {From::grid, To::outside, "GridToOutside"},
    {From::list, To::tag, "ListToTag"},
    {From::list, To::sidebarSpace, "ListToSidebar"},
    {From::list, To::window, "ListToWindow"},
    {From::list, To::outside, "ListToOutside"},
    {From::detailHeader, To::tag, "DetailToTag"},
    {From::detailHeader, To::window, "DetailToWindow"},
    {From::detailHeader, To::outside, "DetailToOutside"},
};

const Tag& workTag()
{
    static const Tag tag = Tag::custom("Work");
    return tag;
}

// Delivers the drag to the widget at the point as the desktop would; the
// action the target took.
Qt::DropAction deliver(QDrag& drag, QWidget& target, QPoint at, Qt::DropActions actions)
{
    QMimeData* data = drag.mimeData();
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// A press and a move of the left button beyond the drag distance.
void pressAndMove(QWidget& widget, QPoint from)
{
    // Not the press that activates the window, nor the second click of a
    // double click.
    QTest::qWait(20);
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, from, QApplication::doubleClickInterval() + 50);
    const int distance = QApplication::startDragDistance() + 8;
    for (int step = 1; step <= 3; ++step) {
        const QPoint to = from + QPoint(distance * step / 3, distance * step / 3);
        QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }
}

class AppDragSweep : public ::testing::TestWithParam<DragCase> {};

TEST_P(AppDragSweep, TheDragEndsWellAndATagDropTagsTheDraggedFonts)
{
    const DragCase& step = GetParam();
    const SweepState state = step.from == From::list           ? SweepState{SweepState::Kind::listOneFont}
                             : step.from == From::detailHeader ? SweepState{SweepState::Kind::detail, DetailTab::info}
                                                               : SweepState{SweepState::Kind::oneFont};
    auto world = testing::makeSweepWorld(state);
    world->coordinator->tagStorage()->importTagDescriptors({TagDescriptor{workTag(), {}}});
    ASSERT_TRUE(testing::processEventsUntil([&] { return world->row(workTag()) >= 0; }));
    ASSERT_TRUE(testing::enterSweepState(*world, state));
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);

    // Where the drop goes.
    SidebarOutlineView& sidebar = world->outline();
    QWidget* target = nullptr;
    QPoint at;
    switch (step.to) {
    case To::tag: {
        target = sidebar.viewport();
        at = sidebar.cellRect(sidebar.indexForRow(world->row(workTag()))).center();
        break;
    }
    case To::sidebarSpace:
        target = sidebar.viewport();
        at = QPoint(target->width() / 2, target->height() - 4);
        break;
    case To::window: {
        target = &world->factory->mainWindow()->mainView();
        at = QPoint(target->width() / 2, target->height() / 2);
        break;
    }
    case To::outside: break;
    }

    std::vector<std::string> dragged;
    bool dragRan = false;
    auto executor = [&](QDrag& drag, Qt::DropActions actions) {
        dragRan = true;
        const QByteArray payload =
            drag.mimeData()->data(QString::fromStdString(FontItemDescriptor::pasteboardType()));
        const auto* begin = reinterpret_cast<const std::uint8_t*>(payload.constData());
        dragged = FontItemDescriptor::allFontIDs(FontItemDescriptor::decodeItems(
            std::span<const std::uint8_t>(begin, static_cast<std::size_t>(payload.size()))));
        return target ? deliver(drag, *target, at, actions) : Qt::IgnoreAction;
    };

    switch (step.from) {
    case From::grid: {
        GridController* grid = testing::sweepGrid(*world);
        ASSERT_TRUE(grid);
        auto* overview = dynamic_cast<OverviewGridController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        ASSERT_TRUE(overview);
        overview->dragSource().setExecutor(executor);
        // As the cell reports a drag its pointer started (the pointer's own
        // reading of presses and moves is the cell's to test).
        GridCell* cell = grid->gridView().visibleCells().front();
        cell->delegate->gridCellDragStarted(*cell);
        break;
    }
    case From::list: {
        auto* table = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        ASSERT_TRUE(table);
        table->dragSource().setExecutor(executor);
        OutlineView& view = *table->tableDelegate().outlineView();
        const QModelIndex row = table->tableModel().index(0, 0);
        const QRect rect = view.visualRect(row);
        pressAndMove(*view.viewport(), QPoint(rect.left() + 40, rect.center().y()));
        break;
    }
    case From::detailHeader: {
        DetailController* pane = testing::sweepDetail(*world);
        ASSERT_TRUE(pane);
        pane->dragSource().setExecutor(executor);
        QWidget& header = pane->header().preview();
        ASSERT_TRUE(testing::processEventsUntil([&] { return header.isVisible() && header.width() > 40; }));
        pressAndMove(header, header.rect().center());
        break;
    }
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return dragRan; })) << "the drag starts";
    QTest::mouseRelease(QApplication::widgetAt(QCursor::pos()) ? QApplication::widgetAt(QCursor::pos())
                                                                 : &world->window(),
                        Qt::LeftButton);
    ASSERT_FALSE(dragged.empty());
    ASSERT_TRUE(janitor.closeAll());
    EXPECT_TRUE(testing::mainQueueRuns());
    if (step.to == To::tag) {
        const std::set<std::string> expected(dragged.begin(), dragged.end());
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return testing::taggedFontIDs(world->library.configuration(), workTag()) == expected; }));
    }
    EXPECT_EQ(testing::storeProblems(world->library.configuration().file), "");
}

INSTANTIATE_TEST_SUITE_P(Drags, AppDragSweep, ::testing::ValuesIn(dragCases),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

// A drag from the grid carries what the cell's menu acts on: a family cell
// its whole family, a selected cell the whole selection.
TEST(AppGridDrag, ACellCarriesWhatItsMenuActsOn)
{
    AppLibraryWorld world({"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf",
                           "GlyphoraTestFacts-LightItalic.ttf", "GlyphoraTest-Regular.ttf",
                           "GlyphoraTestCFF-Regular.otf"});
    GridController* grid = testing::sweepGrid(world);
    ASSERT_TRUE(grid);
    auto* overview = dynamic_cast<OverviewGridController*>(
        world.coordinator->overviewCoordinator()->overview->controller().get());
    ASSERT_TRUE(overview);
    std::set<std::string> dragged;
    overview->dragSource().setExecutor([&](QDrag& drag, Qt::DropActions) {
        const QByteArray payload = drag.mimeData()->data(QString::fromStdString(FontItemDescriptor::pasteboardType()));
        const auto* begin = reinterpret_cast<const std::uint8_t*>(payload.constData());
        const auto ids = FontItemDescriptor::allFontIDs(FontItemDescriptor::decodeItems(
            std::span<const std::uint8_t>(begin, static_cast<std::size_t>(payload.size()))));
        dragged = std::set<std::string>(ids.begin(), ids.end());
        return Qt::IgnoreAction;
    });
    const std::shared_ptr<Container>& shown = grid->selection().container;
    ASSERT_TRUE(shown);
    const auto idsOf = [&](std::size_t row) {
        std::set<std::string> ids;
        for (const ManagedFont& font : shown->managedList(row))
            ids.insert(font.id);
        return ids;
    };
    const auto cellAt = [&](std::size_t row) -> GridCell* {
        for (GridCell* cell : grid->gridView().visibleCells())
            if (cell->index == static_cast<std::int64_t>(row))
                return cell;
        return nullptr;
    };
    std::optional<std::size_t> family;
    for (std::size_t row = 0; row < shown->count(); ++row)
        if (shown->managedList(row).size() > 1)
            family = row;
    ASSERT_TRUE(family) << "a cell stands for a family of several faces";
    const std::size_t other = *family == 0 ? 1 : 0;

    GridCell* familyCell = cellAt(*family);
    ASSERT_TRUE(familyCell);
    familyCell->delegate->gridCellDragStarted(*familyCell);
    EXPECT_EQ(dragged, idsOf(*family));

    grid->selection().click(*family, GridSelection::Click::plain, std::nullopt);
    grid->selection().click(other, GridSelection::Click::toggle, *family);
    std::set<std::string> both = idsOf(*family);
    both.merge(idsOf(other));
    GridCell* otherCell = cellAt(other);
    ASSERT_TRUE(otherCell);
    otherCell->delegate->gridCellDragStarted(*otherCell);
    EXPECT_EQ(dragged, both);
}

} // namespace
} // namespace glyphora
