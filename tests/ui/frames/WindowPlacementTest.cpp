#include "ui/frames/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

Rect rect(double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; }

// A 1280 x 800 screen under a 27-px top panel, and the same screen to the
// right of a 1920-px one.
const Rect laptop = rect(0, 27, 1280, 773);
const Rect rightOfDesk = rect(1920, 27, 1280, 773);
// A title bar 30 high over a 1-px border.
const WindowPlacement::Margins decorated{.top = 30, .left = 1, .bottom = 1, .right = 1};

} // namespace

TEST(WindowPlacement, AFirstOpeningCentresTheWholeWindowOnTheArea)
{
    struct Case {
        const char* name;
        Size size;
        Rect area;
        WindowPlacement::Margins frame;
        Rect expected;
    };
    const Case cases[] = {
        {"the duplicates window", {760, 480}, laptop, {}, rect(260, 173, 760, 480)},
        {"the welcome window with its title bar", {800, 540}, laptop, decorated, rect(240, 158, 800, 540)},
        {"on a screen beside another", {800, 540}, rightOfDesk, decorated, rect(2160, 158, 800, 540)},
        // Taller than the screen: shrunk to the area, title bar included.
        {"settings taller than the screen", {620, 1040}, laptop, decorated, rect(330, 57, 620, 742)},
        {"wider and taller than the screen", {1500, 900}, laptop, {}, rect(0, 27, 1280, 773)},
        // An odd spare width rounds down to a whole pixel.
        {"odd spare width", {801, 540}, laptop, {}, rect(239, 143, 801, 540)},
        {"fractional size", {640.6, 479.4}, laptop, {}, rect(319, 174, 641, 479)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect placed = WindowPlacement::centred(c.size, c.area, c.frame);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(WindowPlacement::fits(placed, c.area, c.frame));
    }
}

TEST(WindowPlacement, ALaterOpeningKeepsItsPlaceOrMovesOnlyAsFarAsTheAreaNeeds)
{
    struct Case {
        const char* name;
        Rect proposed;
        Rect area;
        WindowPlacement::Margins frame;
        Rect expected;
    };
    const Case cases[] = {
        {"inside: kept", rect(100, 100, 600, 400), laptop, decorated, rect(100, 100, 600, 400)},
        {"touching every edge: kept", rect(1, 57, 1278, 742), laptop, decorated, rect(1, 57, 1278, 742)},
        // A second pairing window cascaded from the first: its bottom bar
        // would hang below the screen, so it rises.
        {"cascaded below the bottom", rect(320, 230, 900, 620), laptop, decorated, rect(320, 179, 900, 620)},
        {"a pane grew the window downwards", rect(330, 300, 620, 600), laptop, decorated, rect(330, 199, 620, 600)},
        {"off the right edge", rect(1000, 100, 600, 400), laptop, {}, rect(680, 100, 600, 400)},
        // The title bar stays reachable: the top edge wins.
        {"title bar above the panel", rect(200, 10, 600, 400), laptop, decorated, rect(200, 57, 600, 400)},
        {"left of the screen", rect(-300, 100, 600, 400), laptop, decorated, rect(1, 100, 600, 400)},
        {"left on another screen", rect(100, 100, 600, 400), rightOfDesk, {}, rect(1920, 100, 600, 400)},
        {"larger than the area", rect(-50, 0, 1400, 900), laptop, decorated, rect(1, 57, 1278, 742)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect kept = WindowPlacement::keptInside(c.proposed, c.area, c.frame);
        EXPECT_EQ(kept, c.expected);
        EXPECT_TRUE(WindowPlacement::fits(kept, c.area, c.frame));
    }
}

TEST(WindowPlacement, AnAreaSmallerThanTheDecorationsLeavesNoNegativeSize)
{
    const Rect tiny = rect(0, 0, 20, 20);
    const Rect placed = WindowPlacement::centred({300, 200}, tiny, decorated);
    EXPECT_GE(placed.size.width, 0);
    EXPECT_GE(placed.size.height, 0);
    const Rect kept = WindowPlacement::keptInside(rect(50, 50, 300, 200), tiny, decorated);
    EXPECT_GE(kept.size.width, 0);
    EXPECT_GE(kept.size.height, 0);
    // The top left of the decorated frame stays in the area.
    EXPECT_GE(kept.origin.x - decorated.left, tiny.origin.x);
    EXPECT_GE(kept.origin.y - decorated.top, tiny.origin.y);
}
