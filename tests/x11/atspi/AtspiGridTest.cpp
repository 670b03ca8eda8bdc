// The font grid as a screen reader reads it through the accessibility bus:
// a list named "Fonts" of the cells on screen, each named by its font; as the
// arrow keys move the target, the new target's cell takes the focus and the
// cells whose selection changed say so (selected, then no longer), with Shift
// adding to the selection. Qt passes a cell's selected state on to the bus
// only through a Selection event: a state-change event never reached it.

#include "AtspiWorld.h"

#include "lists/Overview.h"
#include "lists/qt/GridController.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/qt/OverviewGridController.h"

namespace glyphora {
namespace {

using x11test::AccessibleNode;

TEST(AtspiGrid, TheArrowKeysMoveTheFocusAndTheSelectionAndTheReaderHearsBoth)
{
    AtspiWorld world([] { Overview::save(Overview::Display::grid, Preferences::shared()); });
    GLYPHORA_NEED_ATSPI(world);
    auto grid = [&] {
        return dynamic_cast<OverviewGridController*>(world.coordinator->overviewCoordinator()->overview->controller().get());
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid() && grid()->gridController().gridView().cellsOnScreen().size() >= 3; }));
    GridController& controller = grid()->gridController();
    GridView& view = controller.gridView();
    const auto title = [&](std::size_t row) { return QString::fromStdString(controller.dataSource().title(row).value_or("")); };
    ASSERT_FALSE(title(0).isEmpty());
    ASSERT_NE(title(0), title(1));

    // The grid's list and its cells, by their fonts.
    const auto fontsList = [](const AccessibleNode& tree) {
        return tree.find([](const AccessibleNode& node) { return node.role == "list" && node.name == "Fonts"; });
    };
    // Read once the cells on screen are in the tree.
    const auto shown = world.settledTree(world.window(), [&](const AccessibleNode& tree) {
        const AccessibleNode* read = fontsList(tree);
        if (!read || read->children.size() < 3)
            return false;
        for (std::size_t row = 0; row < 3; ++row)
            if (read->children[row].name != title(row))
                return false;
        return true;
    });
    ASSERT_TRUE(shown);
    const AccessibleNode* list = fontsList(*shown);
    ASSERT_TRUE(list) << shown->outline().toStdString();
    ASSERT_GE(list->children.size(), 3u);
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(list->children[row].role, "list item");
        EXPECT_EQ(list->children[row].name, title(row));
    }

    view.setFocus();
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.hasFocus(); }));
    ASSERT_TRUE(world.reader.listen({"object:state-changed:focused", "object:state-changed:selected"}));
    world.press(view, Qt::Key_Right);
    ASSERT_TRUE(testing::processEventsUntil([&] { return controller.lastTargetedIndex() == 0u; }));
    const auto focusOn = [&](std::size_t row) {
        return world.reader.waitForEvent("object:state-changed:focused",
                                         {{"detail1", 1}, {"role", "list item"}, {"name", title(row)}});
    };
    const auto selection = [&](std::size_t row, bool selected) {
        return world.reader.waitForEvent("object:state-changed:selected",
                                         {{"detail1", selected ? 1 : 0}, {"role", "list item"}, {"name", title(row)}});
    };
    EXPECT_TRUE(focusOn(0)) << world.reader.failure().toStdString();
    EXPECT_TRUE(selection(0, true)) << world.reader.failure().toStdString();

    world.reader.clearEvents();
    world.press(view, Qt::Key_Right);
    ASSERT_TRUE(testing::processEventsUntil([&] { return controller.lastTargetedIndex() == 1u; }));
    EXPECT_TRUE(focusOn(1)) << world.reader.failure().toStdString();
    EXPECT_TRUE(selection(1, true)) << world.reader.failure().toStdString();
    EXPECT_TRUE(selection(0, false)) << world.reader.failure().toStdString();

    // Shift+Right adds the third font; the second stays selected and says nothing.
    world.reader.clearEvents();
    world.press(view, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(testing::processEventsUntil([&] { return controller.lastTargetedIndex() == 2u; }));
    EXPECT_TRUE(selection(2, true)) << world.reader.failure().toStdString();
    // The focus comes last: every event of the key is in by then.
    EXPECT_TRUE(focusOn(2)) << world.reader.failure().toStdString();
    for (const x11test::AccessibleEvent& event : world.reader.events())
        if (event.type == "object:state-changed:selected")
            EXPECT_EQ(event.name, title(2)) << "only the added font changed";
}

} // namespace
} // namespace glyphora
