#include "ui/alerts/PopoverPlacement.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::popoverplacement;

namespace {

Rect placementRect(double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; }

} // namespace

TEST(PopoverPlacement, AnchorStaysInTheVisiblePart)
{
    // A table 300 wide whose rows 100...300 can be seen.
    const Rect visible = placementRect(0, 100, 300, 200);
    struct Case {
        const char* name;
        Rect row;
        Rect expected;
    };
    const Case cases[] = {
        {"a visible row is its own anchor", placementRect(10, 150, 200, 24), placementRect(10, 150, 200, 24)},
        {"a row partly visible is its own anchor", placementRect(10, 90, 200, 24), placementRect(10, 90, 200, 24)},
        // Scrolled away: a strip 2 high centred on the nearest edge, x grown by 1.
        {"row above the visible part", placementRect(10, 20, 200, 24), placementRect(9, 99, 202, 2)},
        {"row below the visible part", placementRect(10, 500, 200, 24), placementRect(9, 299, 202, 2)},
        {"row just touching the top edge", placementRect(10, 76, 200, 24), placementRect(9, 99, 202, 2)},
        {"wider than the view and out of sight", placementRect(-50, 400, 500, 24), placementRect(-1, 299, 302, 2)},
        {"empty rectangle inside", placementRect(40, 200, 0, 0), placementRect(39, 199, 2, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visibleAnchor(c.row, visible), c.expected);
    }
}

TEST(PopoverPlacement, ContentAreaUsesTheInsetOfItsOrigin)
{
    const Rect bounds = placementRect(0, 0, 400, 300);
    const EdgeInsets insets{30, 5, 10, 15}; // top, left, bottom, right
    EXPECT_EQ(contentArea(bounds, insets, true), placementRect(5, 30, 380, 260));
    EXPECT_EQ(contentArea(bounds, insets, false), placementRect(5, 10, 380, 260));

    // A row hidden under the top inset of a flipped view anchors on the inset's edge.
    const Rect area = intersection(contentArea(bounds, insets, true), placementRect(0, 0, 400, 300));
    EXPECT_EQ(visibleAnchor(placementRect(5, 0, 100, 20), area), placementRect(4, 29, 102, 2));
    EXPECT_EQ(intersection(placementRect(0, 0, 10, 10), placementRect(20, 20, 5, 5)), Rect{});
}

TEST(PopoverPlacement, FrameBesideTheAnchorOnTheScreen)
{
    const Rect screen = placementRect(0, 0, 1000, 800);
    const Size size{200, 100};
    struct Case {
        const char* name;
        Rect anchor;
        PopoverEdge edge;
        Rect expected;
    };
    const Case cases[] = {
        {"below, centred", placementRect(400, 100, 100, 20), PopoverEdge::bottom, placementRect(350, 121, 200, 100)},
        {"above, centred", placementRect(400, 300, 100, 20), PopoverEdge::top, placementRect(350, 199, 200, 100)},
        {"on the right, centred", placementRect(400, 300, 100, 20), PopoverEdge::right, placementRect(501, 260, 200, 100)},
        {"on the left", placementRect(400, 300, 100, 20), PopoverEdge::left, placementRect(199, 260, 200, 100)},
        {"no room below: above", placementRect(400, 750, 100, 20), PopoverEdge::bottom, placementRect(350, 649, 200, 100)},
        {"no room on the right: left", placementRect(850, 300, 100, 20), PopoverEdge::right, placementRect(649, 260, 200, 100)},
        {"near the left edge: pushed in", placementRect(0, 100, 40, 20), PopoverEdge::bottom, placementRect(0, 121, 200, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(popoverFrame(c.anchor, size, c.edge, screen), c.expected);
    }
    // Larger than the screen: its top left corner stays on it.
    EXPECT_EQ(popoverFrame(placementRect(10, 10, 10, 10), Size{2000, 2000}, PopoverEdge::bottom, screen).origin,
              (Point{0, 0}));
}
