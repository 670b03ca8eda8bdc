#include "sidebar/SuggestionSelection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace glyphora;

TEST(SuggestionSelection, KeyboardMovesClampAndFallBack)
{
    using Row = SuggestionSelection::Row;
    struct Case {
        const char* name;
        std::size_t count;
        Row start;
        int offset;
        Row expected;
    };
    const Case cases[] = {
        {"Down with none takes the first", 3, {}, +1, 0},
        {"Up with none takes the last", 3, {}, -1, 2},
        {"Down moves one", 3, 0, +1, 1},
        {"Up moves one", 3, 2, -1, 1},
        {"Down on the last keeps it", 3, 2, +1, 2},
        {"Up on the first keeps it", 3, 0, -1, 0},
        {"empty list: Down selects nothing", 0, {}, +1, {}},
        {"empty list: Up selects nothing", 0, {}, -1, {}},
        {"one row: Up takes it", 1, {}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuggestionSelection selection;
        selection.reset(c.count);
        selection.select(c.start);
        selection.moveBy(c.offset);
        EXPECT_EQ(selection.selected(), c.expected);
    }
}

TEST(SuggestionSelection, PointerSelectsOnlyWhenItMoves)
{
    using Row = SuggestionSelection::Row;
    struct Case {
        const char* name;
        std::function<void(SuggestionSelection&)> drive;
        Row expected;
    };
    const Case cases[] = {
        {"entering a row does not select it", [](auto& s) { s.mouseEntered(1); }, Row{}},
        {"moving in the entered row selects it",
         [](auto& s) {
             s.mouseEntered(1);
             s.mouseMoved();
         },
         1},
        {"a keyboard selection survives a resting pointer",
         [](auto& s) {
             s.mouseEntered(1);
             s.moveDown();
             s.moveDown();
             s.moveDown();
         },
         2},
        {"then a move takes the hovered row again",
         [](auto& s) {
             s.mouseEntered(1);
             s.moveDown();
             s.moveDown();
             s.mouseMoved();
         },
         1},
        {"a move with no row entered clears a keyboard selection",
         [](auto& s) {
             s.moveUp();
             s.mouseMoved();
         },
         Row{}},
        {"leaving clears the selection",
         [](auto& s) {
             s.mouseEntered(0);
             s.mouseMoved();
             s.mouseExited();
         },
         Row{}},
        {"leaving keeps the hovered row: the next move selects it again",
         [](auto& s) {
             s.mouseEntered(0);
             s.mouseExited();
             s.mouseMoved();
         },
         0},
        {"a rebuild forgets the entered row",
         [](auto& s) {
             s.mouseEntered(2);
             s.reset(3);
             s.selectFirst();
             s.mouseMoved();
         },
         Row{}},
        {"entering a row past the end counts as no row",
         [](auto& s) {
             s.selectFirst();
             s.mouseEntered(7);
             s.mouseMoved();
         },
         Row{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuggestionSelection selection;
        selection.reset(3);
        c.drive(selection);
        EXPECT_EQ(selection.selected(), c.expected);
    }
}
