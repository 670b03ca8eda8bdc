#include "ui/grid/ActionIndicatorGeometry.h"
#include "ui/drag/DraggingImageLayout.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// A title line of the interface font: 16 high.
DraggingImageInput dragInputWithTitle(double width)
{
    DraggingImageInput input;
    input.titleSize = {width, 16};
    input.arrowSize = {14, 12};
    return input;
}

Rect shiftedBack(const DraggingImageLayout& layout, const std::string& key, bool rtl = false)
{
    const DraggingComponent* c = layout.component(key);
    EXPECT_NE(c, nullptr) << key;
    if (!c)
        return {};
    Rect r = c->frame;
    r.origin.x -= rtl ? 14 - layout.label.width : -12;
    r.origin.y += 12;
    return r;
}

} // namespace

TEST(DraggingImageLayoutTest, TheLabelCutsLongTitlesAndKeepsRoomForIconAndBadge)
{
    DraggingImageInput input = dragInputWithTitle(400);
    DraggingImageLayout layout = layoutDraggingImage(input);
    EXPECT_EQ(layout.titleWidth, 180);
    // No icon still keeps 12 at the leading side; no badge leaves 10.
    EXPECT_EQ(layout.leftInset, 22);
    EXPECT_EQ(layout.rightInset, 10);
    EXPECT_EQ(layout.label, (Size{212, 28}));
    EXPECT_EQ(layout.labelImage, (Size{224, 40}));
    EXPECT_EQ(layout.labelRect.origin, (Point{6, 4}));
    EXPECT_EQ(layout.component("icon"), nullptr);
    EXPECT_EQ(layout.component("arrow"), nullptr);
    EXPECT_EQ(layout.component("count"), nullptr);
    // The label's lower-left corner at the origin, then everything shifted.
    EXPECT_EQ(layout.component("label")->frame.origin, (Point{-18, -20}));
    EXPECT_EQ(layout.component("bg")->frame, (Rect{{-32, -27}, {300, 60}}));

    input = dragInputWithTitle(99.2); // measured widths round up
    input.badgeTextSize = Size{7, 13};
    layout = layoutDraggingImage(input);
    EXPECT_EQ(layout.titleWidth, 100);
    EXPECT_EQ(layout.rightInset, 14);
}

TEST(DraggingImageLayoutTest, BadgesAreAtLeastSquareAndWideOnesRise)
{
    EXPECT_EQ(badgeSize({7, 13}), (Size{16, 16}));      // "7"
    EXPECT_EQ(badgeSize({30.4, 13}), (Size{38, 16}));   // "1,234": wider than high
    EXPECT_EQ(badgeSize({10, 18.6}), (Size{19, 19}));   // a tall font sets the height

    DraggingImageInput input = dragInputWithTitle(100);
    input.badgeTextSize = Size{7, 13};
    const Rect narrow = shiftedBack(layoutDraggingImage(input), "count");
    input.badgeTextSize = Size{30.4, 13};
    const Rect wide = shiftedBack(layoutDraggingImage(input), "count");
    const double labelWidth = 22 + 100 + 14;
    EXPECT_EQ(narrow.origin, (Point{labelWidth - 8 - 2, 28 - 8 - 4}));
    EXPECT_EQ(wide.origin, (Point{labelWidth - 19 - 2, 28 - 8 - 1}));
    EXPECT_EQ(wide.origin.y - narrow.origin.y, 3);
}

TEST(DraggingImageLayoutTest, IconsAndArrowsFollowTheLayoutDirection)
{
    struct Case {
        const char* name;
        bool rtl;
        DraggingIconSpec icon;
        Point iconOrigin;                // before the final shift
        std::optional<Point> arrowOrigin; // before the final shift
        bool arrowPointsRight;
    };
    // Label: 136 × 28 with a corner icon (12 + 10 | 100 | 4 + 10); 142 wide
    // with an inline icon (18 + 10 | 100 | 4 + 10).
    const Case cases[] = {
        {"corner, no arrow", false, {DraggingIconSpec::Kind::corner, {20, 20}, DragArrow::none}, {-8, 18}, {}, false},
        {"corner, leading", false, {DraggingIconSpec::Kind::corner, {20, 20}, DragArrow::leading}, {-8, 18},
         Point{-16, 24}, true},
        {"corner, trailing", false, {DraggingIconSpec::Kind::corner, {20, 20}, DragArrow::trailing}, {-8, 18},
         Point{4, 24}, false},
        {"corner, leading, rtl", true, {DraggingIconSpec::Kind::corner, {20, 20}, DragArrow::leading}, {124, 18},
         Point{136, 24}, false},
        {"big icon limited to 32", false, {DraggingIconSpec::Kind::corner, {64, 40}, DragArrow::none}, {-14, 12}, {},
         false},
        {"inline", false, {DraggingIconSpec::Kind::inlineIcon, {16, 16}, DragArrow::leading}, {7, 6}, {}, false},
        {"inline, rtl", true, {DraggingIconSpec::Kind::inlineIcon, {16, 16}, DragArrow::none}, {142 - 7 - 16, 6}, {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DraggingImageInput input = dragInputWithTitle(100);
        input.rightToLeft = c.rtl;
        input.badgeTextSize = Size{7, 13};
        input.icon = c.icon;
        const DraggingImageLayout layout = layoutDraggingImage(input);
        EXPECT_EQ(shiftedBack(layout, "icon", c.rtl).origin, c.iconOrigin);
        const DraggingComponent* arrow = layout.component("arrow");
        ASSERT_EQ(arrow != nullptr, c.arrowOrigin.has_value());
        if (arrow) {
            EXPECT_EQ(shiftedBack(layout, "arrow", c.rtl).origin, *c.arrowOrigin);
            EXPECT_EQ(arrow->pointsRight, c.arrowPointsRight);
            EXPECT_EQ(arrow->frame.size, (Size{14, 12}));
        }
    }
}

TEST(DraggingImageLayoutTest, RightToLeftMirrorsTheInsetsBadgeAndShift)
{
    DraggingImageInput input = dragInputWithTitle(100);
    input.rightToLeft = true;
    input.badgeTextSize = Size{7, 13};
    const DraggingImageLayout layout = layoutDraggingImage(input);
    EXPECT_EQ(layout.leftInset, 14);
    EXPECT_EQ(layout.rightInset, 22);
    const double w = layout.label.width;
    // Badge over the leading (left) top corner; the whole image shifted by 14 − w.
    EXPECT_EQ(layout.component("count")->frame.origin, (Point{2 - 8 + 14 - w, 28 - 8 - 4 - 12}));
    EXPECT_EQ(layout.component("bg")->frame.origin, (Point{w - 300 + 20 + 14 - w, -27}));
}

TEST(ActionIndicatorGeometryTest, SizeFollowsTheHostWithinLimits)
{
    struct Case {
        Size host;
        double size;
    };
    for (const Case& c : {Case{{90, 300}, 45}, Case{{400, 400}, 60}, Case{{150, 200}, 50}, Case{{0, 0}, 45}}) {
        EXPECT_EQ((ActionIndicatorGeometry{c.host, false}.size()), c.size) << c.host.width << "x" << c.host.height;
    }
}

TEST(ActionIndicatorGeometryTest, LayersSitInTheTrailingBottomCorner)
{
    const ActionIndicatorGeometry ltr{{400, 300}, false};
    EXPECT_EQ(ltr.wrapRect(), (Rect{{340, 240}, {60, 60}}));
    EXPECT_EQ(ltr.highlightSide(), 85); // round(√7200)
    EXPECT_EQ(ltr.highlightCenter(), (Point{400, 300}));
    // d = floor(60 / 4) + 2 = 17 from both edges.
    EXPECT_EQ(ltr.iconRect(), (Rect{{400 - 17 - 10, 300 - 17 - 10}, {20, 20}}));
    EXPECT_EQ(ltr.triangle(0), (Point{400, 300}));
    EXPECT_EQ(ltr.triangle(1), (Point{340, 300}));
    EXPECT_EQ(ltr.triangle(2), (Point{400, 240}));

    const ActionIndicatorGeometry rtl{{400, 300}, true};
    EXPECT_EQ(rtl.wrapRect(), (Rect{{0, 240}, {60, 60}}));
    EXPECT_EQ(rtl.highlightCenter(), (Point{0, 300}));
    EXPECT_EQ(rtl.iconRect(), (Rect{{17 - 10, 300 - 17 - 10}, {20, 20}}));
}

TEST(ActionIndicatorGeometryTest, ContainsOnlyTheTriangleShortOfItsEnds)
{
    struct Case {
        bool rtl;
        Point point; // in a 400 × 400 host: a 60-point indicator
        bool inside;
    };
    const Case cases[] = {
        {false, {390, 390}, true},  // 10 from both edges
        {false, {390, 345}, false}, // 55 from the bottom: beyond s − 8
        {false, {345, 390}, false}, // 55 from the trailing edge
        {false, {370, 371}, true},  // on the diagonal: dy = s − dx
        {false, {369, 369}, false}, // just past it
        {false, {390, 10}, false},  // the top corner: the buttons' place
        {false, {10, 390}, false},  // the other corner
        {true, {10, 390}, true},
        {true, {390, 390}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((ActionIndicatorGeometry{{400, 400}, c.rtl}.contains(c.point)), c.inside)
            << c.rtl << " " << c.point.x << "," << c.point.y;
    }
}
