// The font list (View > as List) as a screen reader reads it through the
// accessibility bus: a tree named "Fonts" whose column headers are named,
// whose family rows are read by the family's name and whose font rows by the
// font's name (in their first cell, where the row is read from, not an empty
// disclosure cell), the Weight column by the weight it draws and the
// activation column in words; and, as the arrow keys move through the rows,
// the focus and the selection follow in events, as in the grid.

#include "AtspiWorld.h"

#include "lists/Overview.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"

#include <QAccessible>
#include <QTest>

#include <set>

namespace glyphora {
namespace {

using x11test::AccessibleNode;

struct ListWorld : AtspiWorld {
    ListWorld()
        : AtspiWorld([] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              prefs.set(Preferences::Data{}, Preferences::overviewTableColumns());
              Overview::save(Overview::Display::list, prefs);
          })
    {
    }

    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    OutlineView& view() const { return *list()->tableDelegate().outlineView(); }

    // The list read from the window: its tree, once its rows on screen are
    // in it with their names; none when there is none.
    std::optional<AccessibleNode> tree()
    {
        const auto listIn = [](const AccessibleNode& read) {
            return read.find([](const AccessibleNode& node) { return node.role == "tree" && node.has("manages descendants") && node.childCount > 20; });
        };
        const auto shown = settledTree(window(), [&](const AccessibleNode& read) {
            const AccessibleNode* list = listIn(read);
            const int columns = list ? list->columns.value_or(0) : 0;
            if (columns <= 0 || list->children.size() < static_cast<std::size_t>(2 * columns))
                return false;
            for (std::size_t at = static_cast<std::size_t>(columns); at < list->children.size();
                 at += static_cast<std::size_t>(columns))
                if (list->children[at].name.isEmpty())
                    return false;
            return true;
        });
        if (!shown)
            return std::nullopt;
        const AccessibleNode* found = listIn(*shown);
        if (!found) {
            ADD_FAILURE() << "no list's tree in\n" << shown->outline().toStdString();
            return std::nullopt;
        }
        return *found;
    }
};

// The first cell of each row of a tree read whole: headers first, then the
// rows' cells one row after another.
std::vector<const AccessibleNode*> firstCells(const AccessibleNode& tree)
{
    std::vector<const AccessibleNode*> cells;
    const int columns = tree.columns.value_or(0);
    for (std::size_t at = static_cast<std::size_t>(columns); columns > 0 && at < tree.children.size();
         at += static_cast<std::size_t>(columns))
        cells.push_back(&tree.children[at]);
    return cells;
}

TEST(AtspiListView, TheListIsATreeNamedFontsWhoseRowsReadTheirFamilyAndFontNames)
{
    ListWorld world;
    GLYPHORA_NEED_ATSPI(world);
    // The rows laid out: the tree's cells are those of the rows it shows.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        QAccessibleInterface* tree = world.list() ? QAccessible::queryAccessibleInterface(&world.view()) : nullptr;
        return tree && world.list()->tableModel().rowCount() > 1 &&
               tree->childCount() > 2 * world.list()->tableModel().columnCount();
    }));

    const auto tree = world.tree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->name, "Fonts") << "the list is announced by what it lists";
    const int columns = tree->columns.value_or(0);
    ASSERT_GT(columns, 2);
    ASSERT_GE(static_cast<int>(tree->children.size()), columns * 2) << tree->outline().toStdString();
    for (int column = 0; column < columns; ++column) {
        const AccessibleNode& header = tree->children[static_cast<std::size_t>(column)];
        EXPECT_EQ(header.role, "table column header");
        EXPECT_FALSE(header.name.isEmpty()) << "column " << column << "'s header";
    }
    EXPECT_EQ(tree->children[0].name, "Font");

    // Every family's row and every font's row, each read by its name.
    std::set<QString> families, faces;
    for (const ManagedFont& font : world.library.fonts()) {
        families.insert(QString::fromStdString(font.familyName));
        faces.insert(QString::fromStdString(font.localizedDisplayName.value_or(font.displayName)));
    }
    std::set<QString> readFamilies, readFaces;
    for (const AccessibleNode* cell : firstCells(*tree)) {
        EXPECT_FALSE(cell->name.isEmpty()) << "a row's first cell is read\n" << tree->outline().toStdString();
        (cell->has("expandable") ? readFamilies : readFaces).insert(cell->name);
    }
    EXPECT_EQ(readFamilies, families);
    EXPECT_EQ(readFaces, faces);

    // A font's row reads what its cells draw: the weight drawn as a number,
    // the activation badge in words.
    const FontTableModel& model = world.list()->tableModel();
    const int weight = model.column(FontTableColumn::weight);
    const int activation = model.column(FontTableColumn::activation);
    ASSERT_GE(weight, 0);
    ASSERT_GE(activation, 0);
    bool readOne = false;
    for (const AccessibleNode* cell : firstCells(*tree)) {
        if (cell->has("expandable"))
            continue;
        const std::size_t first = static_cast<std::size_t>(cell - tree->children.data());
        EXPECT_FALSE(tree->children[first + static_cast<std::size_t>(weight)].name.isEmpty()) << cell->name.toStdString();
        EXPECT_EQ(tree->children[first + static_cast<std::size_t>(activation)].name, "Deactivated") << cell->name.toStdString();
        readOne = true;
    }
    EXPECT_TRUE(readOne);
}

TEST(AtspiListView, TheArrowKeysMoveTheFocusAndTheSelectionAndTheReaderHearsBoth)
{
    ListWorld world;
    GLYPHORA_NEED_ATSPI(world);
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.list() && world.list()->tableModel().rowCount() > 1; }));
    OutlineView& view = world.view();
    FontTableModel& model = world.list()->tableModel();
    // The first family's first font, then the one below it.
    const QModelIndex family = model.index(0, 0);
    ASSERT_GE(model.rowCount(family), 2) << "a family of two fonts at the top";
    const auto nameOf = [&](const QModelIndex& row) { return row.data(Qt::AccessibleTextRole).toString(); };
    const QModelIndex first = model.index(0, 0, family);
    const QModelIndex second = model.index(1, 0, family);
    ASSERT_FALSE(nameOf(first).isEmpty());
    ASSERT_NE(nameOf(first), nameOf(second));

    view.setFocus();
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.hasFocus(); }));
    // A click on the font's name.
    const QModelIndex name = first.siblingAtColumn(model.column(FontTableColumn::name));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(name).center());
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.isRowSelected(first); }));
    ASSERT_TRUE(world.reader.listen({"object:state-changed:focused", "object:state-changed:selected"}));

    world.press(view, Qt::Key_Down);
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.isRowSelected(second); })) << "the keys move the selection";
    const auto focus = world.reader.waitForEvent("object:state-changed:focused", {{"detail1", 1}, {"role", "table cell"}});
    ASSERT_TRUE(focus) << world.reader.failure().toStdString();
    EXPECT_EQ(focus->name, nameOf(second));
    const auto selected = world.reader.waitForEvent(
        "object:state-changed:selected", {{"detail1", 1}, {"name", nameOf(second)}, {"role", "table cell"}});
    EXPECT_TRUE(selected) << world.reader.failure().toStdString();
    const auto deselected = world.reader.waitForEvent(
        "object:state-changed:selected", {{"detail1", 0}, {"name", nameOf(first)}, {"role", "table cell"}});
    EXPECT_TRUE(deselected) << world.reader.failure().toStdString();

    // Shift+Up adds the row above again: only it says so.
    world.reader.clearEvents();
    world.press(view, Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.isRowSelected(first) && view.isRowSelected(second); }));
    EXPECT_TRUE(world.reader.waitForEvent("object:state-changed:selected",
                                          {{"detail1", 1}, {"name", nameOf(first)}, {"role", "table cell"}}))
        << world.reader.failure().toStdString();
    // The focus comes last: every event of the key is in by then.
    EXPECT_TRUE(world.reader.waitForEvent("object:state-changed:focused",
                                          {{"detail1", 1}, {"name", nameOf(first)}, {"role", "table cell"}}))
        << world.reader.failure().toStdString();
    for (const x11test::AccessibleEvent& event : world.reader.events())
        if (event.type == "object:state-changed:selected")
            EXPECT_EQ(event.name, nameOf(first)) << "the second font stays selected and says nothing";
}

} // namespace
} // namespace glyphora
