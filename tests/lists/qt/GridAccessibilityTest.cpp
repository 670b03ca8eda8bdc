// What a screen reader finds in the font grid: a list of the cells on
// screen named by their fonts, the selected one selected, the target
// focused, and the events that tell it when the target moves; in the
// single-column layout (the column view) too, where most fonts are off screen.

#include "lists/qt/GridController.h"

#include "library/FontSet.h"
#include "preview/PreviewCellState.h"
#include "preview/qt/PreviewGridCell.h"
#include "qt/EventWaits.h"
#include "qt/TemporaryLibrary.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// The events a grid sends to assistive technologies, recorded. (Offscreen
// no assistive technology listens, so Qt itself would drop them.)
class ScreenReader {
public:
    struct Event {
        QAccessible::Event type;
        QObject* object;
    };

    explicit ScreenReader(GridView& grid)
    {
        grid.setAccessibilityAnnouncer([this](QAccessibleEvent& event) { events.push_back({event.type(), event.object()}); });
    }

    std::vector<Event> events;

    std::vector<QObject*> objectsOf(QAccessible::Event type) const
    {
        std::vector<QObject*> objects;
        for (const Event& event : events)
            if (event.type == type)
                objects.push_back(event.object);
        return objects;
    }
};

struct LibraryGrid {
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    std::shared_ptr<GridSelection> selection =
        std::make_shared<GridSelection>(container, std::make_shared<FontSet>(), false);
    GridController controller;

    LibraryGrid(GridLayoutMode layout, QSize size)
        : controller(container, config(), layout, selection)
    {
        GridView& grid = controller.gridView();
        grid.resize(size);
        grid.show();
        controller.observeContainer();
        controller.reload(GridReveal::instant());
        grid.activateWindow();
        grid.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    static DisplayConfig config()
    {
        DisplayConfig config = PreviewCellState::initialConfig();
        config.pointSize = 40;
        return config;
    }

    // The name each row's cell shows, read from the rows, not the cells.
    std::string rowTitle(std::int64_t row) { return controller.dataSource().title(row).value_or("?"); }
};

struct Child {
    std::string name;
    QAccessible::Role role;
    QAccessible::State state;
    QObject* object;
};

std::vector<Child> childrenOf(QAccessibleInterface& list)
{
    std::vector<Child> children;
    for (int i = 0; i < list.childCount(); ++i) {
        QAccessibleInterface* child = list.child(i);
        if (!child) {
            ADD_FAILURE() << "no child " << i;
            continue;
        }
        EXPECT_EQ(child->parent(), &list) << "child " << i;
        EXPECT_EQ(list.indexOfChild(child), i);
        children.push_back({child->text(QAccessible::Name).toStdString(), child->role(), child->state(), child->object()});
    }
    return children;
}

std::vector<std::string> namesOf(const std::vector<Child>& children)
{
    std::vector<std::string> names;
    for (const Child& child : children)
        names.push_back(child.name);
    return names;
}

QObject* cellObject(GridView& grid, std::int64_t index)
{
    GridCell* cell = grid.cellAt(index);
    return cell ? &cell->view() : nullptr;
}

} // namespace

TEST(GridAccessibility, AScreenReaderFindsTheShownFontsByNameAndFollowsTheTarget)
{
    LibraryGrid fixture(GridLayoutMode::fill, {760, 460});
    GridView& grid = fixture.controller.gridView();
    ScreenReader reader(grid);
    const auto faces = static_cast<std::int64_t>(fixture.library.fonts().size());
    ASSERT_GE(faces, 5);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] {
        const auto cells = grid.visibleCells();
        return std::ssize(cells) == faces && std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
                   return static_cast<PreviewGridCell&>(cell->view()).fontItem().has_value();
               });
    }));

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    std::vector<std::string> titles;
    for (std::int64_t row = 0; row < faces; ++row)
        titles.push_back(fixture.rowTitle(row));
    std::vector<Child> children = childrenOf(*list);
    EXPECT_EQ(namesOf(children), titles) << "every font on screen, by the name its cell shows, in order";
    for (const Child& child : children) {
        SCOPED_TRACE(child.name);
        EXPECT_FALSE(child.name.empty());
        EXPECT_EQ(child.role, QAccessible::ListItem);
        EXPECT_TRUE(child.state.selectable);
        EXPECT_FALSE(child.state.selected);
        EXPECT_FALSE(child.state.focused);
    }
    EXPECT_EQ(list->focusChild(), nullptr) << "no target yet";

    // The keys move the target: it is selected and focused, the one before is neither.
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(fixture.controller.lastTargetedIndex(), 1u);
    children = childrenOf(*list);
    ASSERT_EQ(std::ssize(children), faces);
    EXPECT_TRUE(children[1].state.selected && children[1].state.focused);
    EXPECT_FALSE(children[0].state.selected || children[0].state.focused);
    ASSERT_NE(list->focusChild(), nullptr);
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name).toStdString(), titles[1]);
    EXPECT_EQ(list->childAt(list->child(3)->rect().center().x(), list->child(3)->rect().center().y()),
              list->child(3));

    // The reader hears the move: the new target takes the focus, and the
    // cells whose selection changed say so, each with a Selection event (the
    // one event Qt passes on to the desktop's bus as a selected state).
    reader.events.clear();
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(reader.objectsOf(QAccessible::Focus), (std::vector<QObject*>{cellObject(grid, 2)}));
    EXPECT_EQ(reader.objectsOf(QAccessible::Selection), (std::vector<QObject*>{cellObject(grid, 2)}))
        << "Shift adds the third font; the second stays selected";
    EXPECT_EQ(reader.objectsOf(QAccessible::SelectionWithin), (std::vector<QObject*>{&grid}));
    children = childrenOf(*list);
    EXPECT_TRUE(children[1].state.selected && !children[1].state.focused);
    EXPECT_TRUE(children[2].state.selected && children[2].state.focused);

    reader.events.clear();
    QTest::keyClick(&grid, Qt::Key_Home);
    const std::vector<QObject*> changed = reader.objectsOf(QAccessible::Selection);
    EXPECT_EQ(std::set<QObject*>(changed.begin(), changed.end()),
              (std::set<QObject*>{cellObject(grid, 0), cellObject(grid, 1), cellObject(grid, 2)}));
    EXPECT_EQ(reader.objectsOf(QAccessible::Focus), (std::vector<QObject*>{cellObject(grid, 0)}));

    // Ctrl+A: every cell selected, the focus stays where it was.
    reader.events.clear();
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    for (const Child& child : childrenOf(*list))
        EXPECT_TRUE(child.state.selected) << child.name;
    EXPECT_TRUE(reader.objectsOf(QAccessible::Focus).empty());

    // Focus back into the grid: once Qt has told the grid's focus, the reader
    // is told the target's.
    grid.clearFocus();
    reader.events.clear();
    grid.setFocus();
    EXPECT_TRUE(reader.events.empty()) << "not before the grid's own focus event";
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !reader.objectsOf(QAccessible::Focus).empty(); }));
    EXPECT_EQ(reader.objectsOf(QAccessible::Focus), (std::vector<QObject*>{cellObject(grid, 0)}));
}

TEST(GridAccessibility, TheColumnViewListsOnlyTheCellsOnScreenAndFocusesATargetOnceItIsPlaced)
{
    LibraryGrid fixture(GridLayoutMode::single, {420, 200});
    GridView& grid = fixture.controller.gridView();
    ScreenReader reader(grid);
    const auto faces = static_cast<std::int64_t>(fixture.library.fonts().size());
    ASSERT_GE(faces, 5);
    const int pitch = grid.geometry().rowPitch();
    ASSERT_GT(pitch, 0);
    // Two rows and a part of a third on screen.
    grid.resize(420, pitch * 2 + pitch / 2);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return grid.cellsOnScreen().size() == 3; }));
    ASSERT_LT(grid.cellsOnScreen().size(), grid.visibleCells().size()) << "the grid holds cells off screen too";

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(namesOf(childrenOf(*list)),
              (std::vector<std::string>{fixture.rowTitle(0), fixture.rowTitle(1), fixture.rowTitle(2)}));

    // End: the last font is off screen when the target reaches it; the focus
    // goes to its cell once the grid has scrolled to it.
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(fixture.controller.lastTargetedIndex(), 0u);
    reader.events.clear();
    QTest::keyClick(&grid, Qt::Key_End);
    ASSERT_EQ(fixture.controller.lastTargetedIndex(), static_cast<std::size_t>(faces - 1));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !reader.objectsOf(QAccessible::Focus).empty(); }));
    EXPECT_EQ(reader.objectsOf(QAccessible::Focus), (std::vector<QObject*>{cellObject(grid, faces - 1)}));
    EXPECT_NE(cellObject(grid, faces - 1), nullptr);
    const std::vector<std::string> names = namesOf(childrenOf(*list));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), fixture.rowTitle(faces - 1));
    EXPECT_EQ(std::find(names.begin(), names.end(), fixture.rowTitle(0)), names.end()) << "scrolled away";
    ASSERT_NE(list->focusChild(), nullptr);
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name).toStdString(), fixture.rowTitle(faces - 1));
    EXPECT_TRUE(list->focusChild()->state().selected);
}
