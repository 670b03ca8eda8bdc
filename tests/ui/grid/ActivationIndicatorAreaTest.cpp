#include "ui/grid/ActivationIndicatorArea.h"
#include "ui/panels/PreviewColorChooserLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {

TEST(ActivationIndicatorAreaTest, TheCornerWithItsFarCornerCut)
{
    struct Case {
        Point point;
        double hostWidth;
        bool isRTL;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{24, 27}, 200, false, true},  {{24, 28}, 200, false, false}, {{25, 0}, 200, false, false},
        {{0, 33}, 200, false, false},  {{0, 32.9}, 200, false, true}, {{180, 10}, 200, true, true},
        {{10, 10}, 200, true, false},  {{176, 27}, 200, true, true},  {{176, 28}, 200, true, false},
        // An icon not placed in a host measures against a width of 0.
        {{-10, 10}, 0, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActivationIndicatorArea::contains(c.point, c.hostWidth, c.isRTL), c.inside)
            << c.point.x << "," << c.point.y << (c.isRTL ? " rtl" : "");
}

TEST(PreviewColorChooserLayoutTest, SwatchesOverlapBesideTheSampleBox)
{
    const auto layout = PreviewColorChooserLayout::make({150, 100});
    EXPECT_EQ(layout.textSwatch.size, (Size{26, 26}));
    // 2s − o = 44 wide together, 8 overlapping, from the inset.
    EXPECT_EQ(layout.textSwatch.origin.x, 10);
    EXPECT_EQ(layout.backgroundSwatch.origin.x + 26 - layout.textSwatch.origin.x, 44);
    EXPECT_EQ(layout.textSwatch.origin.x + 26 - layout.backgroundSwatch.origin.x, 8);
    EXPECT_EQ(layout.sampleBox.size.height, 80);
    EXPECT_EQ(layout.sampleBox.origin.x + layout.sampleBox.size.width, 140);
    // Never taller than 80, whatever the room.
    EXPECT_EQ(PreviewColorChooserLayout::make({300, 300}).sampleBox.size.height, 80);

    const Point left{layout.textSwatch.origin.x + 3, layout.textSwatch.origin.y + 13};
    const Point overlap{layout.backgroundSwatch.origin.x + 4, layout.textSwatch.origin.y + 13};
    EXPECT_EQ(layout.swatchAt(left, false), true);
    EXPECT_EQ(layout.swatchAt(overlap, true), true);
    EXPECT_EQ(layout.swatchAt(overlap, false), false);
    EXPECT_EQ(layout.swatchAt({1, 1}, true), std::nullopt);
}

} // namespace
