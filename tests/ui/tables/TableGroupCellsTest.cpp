// The group cell's hairlines and button, and the action header's icon and
// button around the header's texts, in both directions.

#include "ui/tables/TableGroupCells.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

Rect groupCellRect(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }

TEST(TableGroupCells, GroupCellCentresTheButtonBetweenTwoHairlines)
{
    struct Case {
        const char* name;
        Size cell;
        Size button;
        bool rightToLeft;
        TableGroupCells::GroupCellFrames expected;
    };
    const Case cases[] = {
        // Button 24 × 18 in a 200 × 30 cell: x 88, centre y 16.
        {"left to right", {200, 30}, {24, 18}, false,
         {groupCellRect(0, 15.5, 86, 1), groupCellRect(88, 7, 24, 18), groupCellRect(114, 15.5, 86, 1)}},
        // Mirrored: the leading line is the right-hand one.
        {"right to left", {200, 30}, {24, 18}, true,
         {groupCellRect(114, 15.5, 86, 1), groupCellRect(88, 7, 24, 18), groupCellRect(0, 15.5, 86, 1)}},
        // A button wider than the cell leaves the lines at nothing.
        {"no room", {20, 30}, {24, 18}, false,
         {groupCellRect(0, 15.5, 0, 1), groupCellRect(-2, 7, 24, 18), groupCellRect(20, 15.5, 0, 1)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableGroupCells::groupCell(c.cell, c.button, c.rightToLeft), c.expected) << c.name;
}

TEST(TableGroupCells, ActionHeaderPlacesIconBeforeTheTitleAndTheButtonAfterTheTexts)
{
    GroupHeaderLayout::Input input;
    input.row = {400, 40};
    input.title = {100, 16}; // title at x 26, y 14
    const auto plain = GroupHeaderLayout::groupHeader(input);
    input.supplement = Size{50, 14}; // supplement at x 132 … 182
    const auto supplemented = GroupHeaderLayout::groupHeader(input);
    input.rightToLeft = true;
    const auto mirrored = GroupHeaderLayout::groupHeader(input);

    const Size icon{16, 16}, button{60, 20};
    struct Case {
        const char* name;
        GroupHeaderLayout::Frames texts;
        std::optional<Size> icon, button;
        bool rightToLeft;
        TableGroupCells::ActionHeaderFrames expected;
    };
    const Case cases[] = {
        {"icon and button", plain, icon, button, false,
         {groupCellRect(4, 14, 16, 16), groupCellRect(135, 11, 60, 20)}},
        {"the supplement pushes the button", supplemented, std::nullopt, button, false,
         {std::nullopt, groupCellRect(191, 11, 60, 20)}},
        {"neither", supplemented, std::nullopt, std::nullopt, false, {}},
        {"right to left", mirrored, icon, button, true,
         {groupCellRect(380, 14, 16, 16), groupCellRect(149, 11, 60, 20)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableGroupCells::actionHeader(c.texts, c.icon, c.button, 400, c.rightToLeft), c.expected)
            << c.name;
}

} // namespace
} // namespace glyphora
