// The table chrome's arithmetic: outlines of highlighted rows and how runs of
// rows merge, each row's share of an outline drawn row by row, the merged
// selection band, the icon-label cell's layout and content hit test, and the
// group and family header rows.

#include "ui/tables/GroupHeaderLayout.h"
#include "ui/tables/IconLabelLayout.h"
#include "ui/tables/RowSelectionBand.h"
#include "ui/tables/TableHighlightGeometry.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

Rect chromeRect(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }

// Rows 20 high in a table 300 wide.
Rect tableRow(int row) { return chromeRect(0, row * 20.0, 300, 20); }

} // namespace

TEST(TableHighlightGeometry, OutlinesInsetRowsAndMergeOnlyTouchingRuns)
{
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {"three adjacent rows: one outline", {2, 3, 4}, {chromeRect(7, 40, 286, 60)}},
        {"a gap row splits the run", {2, 3, 5}, {chromeRect(7, 40, 286, 40), chromeRect(7, 100, 286, 20)}},
        {"a single row", {7}, {chromeRect(7, 140, 286, 20)}},
        {"no rows", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<Rect> rowRects;
        for (int row : c.rows)
            rowRects.push_back(tableRow(row));
        const auto rects = TableHighlightGeometry::highlightRects(rowRects, 7);
        EXPECT_EQ(TableHighlightGeometry::mergedOutlines(rects, chromeRect(0, 0, 300, 200)), c.expected) << c.name;
    }
}

TEST(TableHighlightGeometry, RowsFarOutsideTheDrawnAreaAreSkippedButNearOnesStillMerge)
{
    std::vector<Rect> rowRects;
    for (int row = 0; row < 40; ++row)
        rowRects.push_back(tableRow(row));
    // Drawing rows 20–24 (y 400–500): rows from y 300 to 600 merge, farther ones are left out.
    const auto merged = TableHighlightGeometry::mergedOutlines(rowRects, chromeRect(0, 400, 300, 100));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].origin.y, 300);
    EXPECT_EQ(merged[0].origin.y + merged[0].size.height, 600);
}

TEST(TableHighlightGeometry, ARunDrawnRowByRowIsRoundedOnlyAtItsEnds)
{
    const double width = 1, radius = 4;
    const Rect r = chromeRect(0, 20, 100, 20);
    const Rect stroke = TableHighlightGeometry::strokeRect(r, width);
    EXPECT_EQ(stroke, chromeRect(0.5, 20.5, 99, 19));

    using TableHighlightGeometry::RowPart;
    // Alone: a full rounded outline, unclipped.
    EXPECT_EQ(TableHighlightGeometry::rowPart(r, width, radius, false, false), (RowPart{stroke, radius, false}));
    // First row of a run: its top edge stays, the lower corners fall below the clip.
    EXPECT_EQ(TableHighlightGeometry::rowPart(r, width, radius, true, false),
              (RowPart{chromeRect(0.5, 20.5, 99, 27), radius, true}));
    // Last row: its bottom edge stays, the upper corners fall above the clip.
    EXPECT_EQ(TableHighlightGeometry::rowPart(r, width, radius, false, true),
              (RowPart{chromeRect(0.5, 12.5, 99, 27), radius, true}));
    // Middle row: a plain rectangle reaching past the row: only its sides show.
    EXPECT_EQ(TableHighlightGeometry::rowPart(r, width, radius, true, true),
              (RowPart{chromeRect(0.5, 19.5, 99, 21), 0, true}));
}

TEST(RowSelectionBand, ThreeSelectedRowsMakeOneContinuousBand)
{
    const RowSelectionBand::Style style{6, 7, false};
    const Rect bounds = chromeRect(0, 0, 300, 24);
    using Fill = RowSelectionBand::Fill;
    // First: rounded, with square corners towards the next row.
    EXPECT_EQ(RowSelectionBand::fills(bounds, style, {false, true}),
              (std::vector<Fill>{{chromeRect(7, 0, 286, 24), 6}, {chromeRect(7, 12, 286, 12), 0}}));
    // Middle: filled edge to edge.
    EXPECT_EQ(RowSelectionBand::fills(bounds, style, {true, true}), (std::vector<Fill>{{chromeRect(7, 0, 286, 24), 0}}));
    // Last: square corners towards the previous row.
    EXPECT_EQ(RowSelectionBand::fills(bounds, style, {true, false}),
              (std::vector<Fill>{{chromeRect(7, 0, 286, 24), 6}, {chromeRect(7, 0, 286, 12), 0}}));
    // Alone with a separator: the band starts below the line.
    EXPECT_EQ(RowSelectionBand::fills(bounds, {6, 0, true}, {}), (std::vector<Fill>{{chromeRect(0, 1, 300, 23), 6}}));
    // A group header's band hugs its title: 8 above, 9 below.
    EXPECT_EQ(RowSelectionBand::fills(chromeRect(0, 0, 300, 50), {6, 0, false}, {}, chromeRect(26, 24, 100, 16)),
              (std::vector<Fill>{{chromeRect(0, 16, 300, 33), 6}}));
    EXPECT_EQ(RowSelectionBand::separator(300), chromeRect(42, 0, 258, 1));
}

TEST(IconLabelLayout, IconTextAndSupplementPlacesAndWhoGivesWay)
{
    using namespace IconLabelLayout;
    Input input;
    input.cell = {200, 20};
    input.text = {80, 14};
    // Text alone at the leading edge.
    EXPECT_EQ(layout(input).text, chromeRect(0, 3, 80, 14));
    // A leading icon: the text 5 after it.
    input.icon = Size{12, 12};
    Frames frames = layout(input);
    EXPECT_EQ(*frames.icon, chromeRect(0, 4, 12, 12));
    EXPECT_EQ(frames.text.origin.x, 17);
    // Right to left: mirrored.
    input.rightToLeft = true;
    frames = layout(input);
    EXPECT_EQ(frames.icon->origin.x, 188);
    EXPECT_EQ(frames.text.origin.x + frames.text.size.width, 183);
    input.rightToLeft = false;
    input.icon.reset();

    // A narrow column: the prioritised supplement stays whole and the text is cut.
    input.cell = {60, 20};
    input.supplement = Size{20, 12};
    frames = layout(input);
    EXPECT_EQ(frames.supplement->size.width, 20);
    EXPECT_EQ(frames.supplement->origin.x + 20, 58);
    EXPECT_EQ(frames.text.size.width, 60 - 2 - 20 - 4);
    // Not prioritised: the text keeps what fits and the supplement is cut first.
    input.prioritizeSupplement = false;
    frames = layout(input);
    EXPECT_EQ(frames.text.size.width, 54);
    EXPECT_EQ(frames.supplement->size.width, 0);
}

TEST(IconLabelLayout, ContentHitTest)
{
    using namespace IconLabelLayout;
    Input input;
    input.cell = {200, 20};
    input.text = {80, 14};
    input.supplement = Size{20, 12};
    const Frames frames = layout(input);
    struct Case {
        double x;
        bool hits;
    };
    // Left of the end of the text hits; between text and count does not; on or past the count's edge does.
    for (const Case& c : {Case{10, true}, Case{79, true}, Case{120, false}, Case{179, true}, Case{199, true}})
        EXPECT_EQ(hitsContent(frames, true, {c.x, 10}, false), c.hits) << c.x;

    // Empty text, no supplement: only the icon's frame counts.
    Input iconOnly;
    iconOnly.cell = {200, 20};
    iconOnly.icon = Size{12, 12};
    const Frames icon = layout(iconOnly);
    EXPECT_TRUE(hitsContent(icon, false, {6, 10}, false));
    EXPECT_FALSE(hitsContent(icon, false, {6, 1}, false));
    EXPECT_FALSE(hitsContent(icon, false, {40, 10}, false));
}

TEST(GroupHeaderLayout, GroupAndFamilyHeaders)
{
    using namespace GroupHeaderLayout;
    Input input;
    input.row = {400, 50};
    input.title = {100, 16};
    Frames group = groupHeader(input);
    EXPECT_EQ(group.title, chromeRect(26, 24, 100, 16));
    EXPECT_FALSE(group.supplement);
    EXPECT_EQ(group.line, chromeRect(0, 46, 400, 1));
    input.supplement = Size{30, 14};
    group = groupHeader(input);
    EXPECT_EQ(*group.supplement, chromeRect(132, 26, 30, 14));

    // Family header: the button as wide as the activation column plus 14.
    input.row = {400, 30};
    input.supplement.reset();
    Frames family = familyHeader(input, 30, 16);
    EXPECT_EQ(*family.button, chromeRect(10, 7, 44, 16));
    EXPECT_EQ(family.title.origin.x, 59);
    // A long name keeps 16 from the trailing edge; the supplement gives way first.
    input.title = {400, 16};
    input.supplement = Size{60, 14};
    family = familyHeader(input, 30, 16);
    EXPECT_EQ(family.title.origin.x + family.title.size.width, 384);
    EXPECT_EQ(family.supplement->size.width, 0);
    // Right to left: the button at the right.
    input.rightToLeft = true;
    family = familyHeader(input, 30, 16);
    EXPECT_EQ(family.button->origin.x, 400 - 10 - 44);
}

} // namespace glyphora
