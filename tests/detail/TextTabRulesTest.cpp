// The Text tab's rules without widgets: the width lock, the blocks a command
// acts on and when it is enabled, the size and line-height drag, pinching,
// keyboard paging and block selection; and the Info tab's widths.

#include "detail/InfoTabGeometry.h"
#include "detail/TextTabRules.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::TextTabRules;

TEST(TextTabRulesTest, WidthLockTogglesBetweenListWidthAndNoMaximum)
{
    EXPECT_EQ(toggledMaxWidth(660, 640), kUnlockedWidth);
    EXPECT_EQ(toggledMaxWidth(kUnlockedWidth, 512.7), 512);
    EXPECT_EQ(toggledMaxWidth(kUnlockedWidth, 0.4), 0);
    EXPECT_EQ(toggledMaxWidth(kUnlockedWidth, -1), 0);
}

TEST(TextTabRulesTest, MenuEnablingTable)
{
    using C = BlockCommand;
    struct Case {
        const char* name;
        MenuContext context;
        std::vector<C> enabled;
    };
    const std::vector<C> all = {C::edit, C::addNew, C::duplicate, C::cut, C::copy, C::paste, C::remove};
    const Case cases[] = {
        {"background, no selection, empty clipboard", {false, false, std::nullopt, false}, {C::addNew}},
        {"background, clipboard with blocks", {false, false, std::nullopt, true}, {C::addNew, C::paste}},
        {"block menu", {true, false, std::nullopt, false}, {C::edit, C::addNew, C::duplicate, C::cut, C::copy, C::remove}},
        {"block menu, clipboard with blocks", {true, false, std::nullopt, true}, all},
        {"menu bar, detail pane", {false, true, std::nullopt, true}, {C::addNew, C::paste}},
        {"menu bar, empty selection", {false, true, 0, false}, {C::addNew}},
        {"menu bar, selection", {false, true, 2, false}, {C::edit, C::addNew, C::duplicate, C::cut, C::copy, C::remove}},
    };
    for (const auto& c : cases) {
        for (C command : all) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), command) != c.enabled.end();
            EXPECT_EQ(isEnabled(command, c.context), expected) << c.name << " command " << int(command);
        }
    }
}

TEST(TextTabRulesTest, TargetIndices)
{
    using Set = std::set<std::size_t>;
    const std::optional<Set> none;
    EXPECT_EQ(targetIndices(false, std::nullopt, none, 3), (Set{0, 1, 2}));
    EXPECT_EQ(targetIndices(true, 1, none, 3), (Set{1}));
    EXPECT_EQ(targetIndices(true, std::nullopt, none, 3), Set{});
    EXPECT_EQ(targetIndices(true, 5, none, 3), Set{});
    const std::optional<Set> selected = Set{1, 3};
    EXPECT_EQ(targetIndices(true, 3, selected, 4), (Set{1, 3}));
    EXPECT_EQ(targetIndices(true, 2, selected, 4), (Set{2}));
    EXPECT_EQ(targetIndices(false, std::nullopt, selected, 4), (Set{1, 3}));
}

TEST(TextTabRulesTest, DragDecidesOneAxis)
{
    const MagnifyDrag::Range size{1.0, 0.5, 2.0};
    const MagnifyDrag::Range lineHeight{1.0, 0.5, 1.6};

    // 110 points right in steps of one point: the size wins after 10 points.
    {
        MagnifyDrag drag({100, 100}, size, lineHeight);
        std::optional<TextBlockInfoDisplay> shown;
        double value = 1.0;
        for (int x = 1; x <= 110; ++x) {
            auto step = drag.drag({100.0 + x, 100});
            if (step.show)
                shown = step.show;
            ASSERT_TRUE(step.size);
            value = *step.size;
        }
        EXPECT_EQ(shown, TextBlockInfoDisplay::size);
        EXPECT_NEAR(value, 1.2, 0.005);
        EXPECT_FALSE(drag.hasLineHeightGesture());
    }
    // 8 points change nothing.
    {
        MagnifyDrag drag({0, 0}, size, lineHeight);
        auto step = drag.drag({8, 0});
        EXPECT_EQ(step.size, 1.0);
        EXPECT_EQ(step.lineHeight, 1.0);
        EXPECT_FALSE(step.show);
        EXPECT_FALSE(drag.isActive());
    }
    // Down raises the line height up to its limit; up lowers it to 0.5.
    for (auto [dy, expected] : {std::pair{400.0, 1.6}, std::pair{-300.0, 0.5}}) {
        MagnifyDrag drag({0, 0}, size, lineHeight);
        drag.drag({0, dy > 0 ? 11.0 : -11.0});
        auto step = drag.drag({0, dy});
        EXPECT_EQ(step.lineHeight, expected);
        EXPECT_FALSE(drag.hasSizeGesture());
    }
    // Both axes pass on one event: the size wins.
    {
        MagnifyDrag drag({0, 0}, size, lineHeight);
        auto step = drag.drag({20, 20});
        EXPECT_EQ(step.show, TextBlockInfoDisplay::size);
        EXPECT_TRUE(drag.hasSizeGesture());
        EXPECT_FALSE(drag.hasLineHeightGesture());
        step = drag.drag({20, 300});
        EXPECT_FALSE(step.lineHeight);
    }
}

TEST(TextTabRulesTest, Pinch)
{
    EXPECT_DOUBLE_EQ(pinchedLineHeight(1.0, 0.5, 0.5, 1.6), 1.15);
    EXPECT_DOUBLE_EQ(pinchedLineHeight(1.5, 1.0, 0.5, 1.6), 1.6);
    EXPECT_DOUBLE_EQ(pinchedSize(1.0, 0.5, 0.5, 2.0), 1.2);
    EXPECT_DOUBLE_EQ(pinchedSize(1.0, -5, 0.5, 2.0), 0.5);
}

TEST(TextTabRulesTest, PagingAndBlockSelection)
{
    const std::vector<double> tops = {32, 300, 900};
    EXPECT_EQ(pageDownTarget(tops, 0), 32);
    EXPECT_EQ(pageDownTarget(tops, 300), 900);
    EXPECT_EQ(pageDownTarget(tops, 900), std::nullopt);
    EXPECT_EQ(pageUpTarget(tops, 900), 300);
    EXPECT_EQ(pageUpTarget(tops, 32), std::nullopt);

    const std::vector<bool> texts = {true, false, true};
    EXPECT_EQ(nextBlock(texts, 0, false), 2u);
    EXPECT_EQ(nextBlock(texts, std::nullopt, false), 0u);
    EXPECT_EQ(nextBlock(texts, 2, false), std::nullopt);
    EXPECT_EQ(nextBlock(texts, 0, true), 2u);
    EXPECT_EQ(previousBlock(texts, 2, false), 0u);
    EXPECT_EQ(previousBlock(texts, 0, false), std::nullopt);
    EXPECT_EQ(previousBlock(texts, std::nullopt, false), 2u);
    EXPECT_EQ(previousBlock(texts, 2, true), 0u);
    EXPECT_EQ(nextBlock({false, false}, std::nullopt, true), std::nullopt);
}

// A column of 1000 blocks standing in for 10 px each, with views for
// blocks 100..102 of heights 50, 30 and 20 (so block 103 starts at 1100).
TEST(TextTabRulesTest, LongLayoutColumnPositionsAndWindow)
{
    const BlockColumn column{1000, 10, 100, {50, 30, 20}};
    struct Where {
        double y;
        std::size_t block;
    };
    const Where table[] = {
        {-5, 0},    {0, 0},      {9.9, 0},    {10, 1},     {999, 99},  {1000, 100},
        {1049, 100}, {1050, 101}, {1080, 102}, {1099, 102}, {1100, 103}, {1109, 103},
        {1110, 104}, {9999, 992}, {10069, 999}, {1e12, 999},
    };
    for (const auto& where : table)
        EXPECT_EQ(column.blockAt(where.y), where.block) << where.y;
    EXPECT_EQ(column.top(0), 0);
    EXPECT_EQ(column.top(100), 1000);
    EXPECT_EQ(column.top(102), 1080);
    EXPECT_EQ(column.top(103), 1100);
    EXPECT_EQ(column.top(1000), 10070);
    EXPECT_EQ(column.top(5000), 10070); // past the end: the column's end
    for (std::size_t i = 0; i < 1000; i += 37)
        EXPECT_EQ(column.blockAt(column.top(i)), i);

    // The window covers the part asked for, and never more than the bound.
    EXPECT_EQ(blockWindow(column, 1040, 1105), (std::pair<std::size_t, std::size_t>{100, 104}));
    EXPECT_EQ(blockWindow(column, 0, 1e9), (std::pair<std::size_t, std::size_t>{0, kMaxBuiltBlocks}));
    EXPECT_EQ(blockWindow(column, 9990, 20000), (std::pair<std::size_t, std::size_t>{992, 1000}));
    // A million blocks: still one small window wherever the view is.
    const BlockColumn huge{1'000'000, 8, 0, {}};
    const auto [first, end] = blockWindow(huge, 4'000'000, 4'000'400);
    EXPECT_EQ(first, 500'000u);
    EXPECT_EQ(end, 500'051u);
    EXPECT_EQ(blockWindow(huge, 0, 8'000'000).second, kMaxBuiltBlocks);
    EXPECT_EQ(blockWindow(BlockColumn{}, 0, 100), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(InfoTabGeometryTest, TableAndNotesWidths)
{
    struct Case {
        double view, table, notes;
    };
    const Case cases[] = {{1000, 600, 632}, {600, 504, 536}, {696, 600, 632}, {300, 300, 236}};
    for (const auto& c : cases) {
        const auto g = InfoTabGeometry::forWidth(c.view);
        EXPECT_EQ(g.tableWidth, c.table) << c.view;
        EXPECT_EQ(g.notesWidth, c.notes) << c.view;
    }
}
