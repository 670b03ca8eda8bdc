#include "ui/frames/SidebarSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace glyphora;

namespace {

TEST(SidebarSplitSettings, MainWindowFromThePreferences)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        bool collapsed;
        float stored;
        double initialWidth;
        double userSize;
    } cases[] = {
        {"first launch", false, 160, 160, 160},
        {"wide: the first layout keeps it", false, 900, 900, 600},
        {"narrow", false, 90, 90, 140},
        {"collapsed", true, 300, 0, 300},
        {"zero", false, 0, 0, 140},
        {"negative counts as 160", false, -20, 160, 160},
        {"not a number counts as 160", false, std::nanf(""), 160, 160},
        {"endless counts as 160", false, infinity, 160, 160},
        {"minus endless counts as 160", false, -infinity, 160, 160},
        {"collapsed and damaged", true, std::nanf(""), 0, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SidebarSplitSettings settings = SidebarSplitSettings::mainWindow(c.collapsed, c.stored);
        EXPECT_EQ(settings.initialWidth, c.initialWidth);
        EXPECT_EQ(settings.userSize(), c.userSize);
        EXPECT_EQ(settings.sidebarMin, 140);
        EXPECT_EQ(settings.sidebarMax, 600);
        EXPECT_EQ(settings.collapseThreshold, 35);
    }
}

} // namespace

namespace {

TEST(SidebarSplitSettings, ADragShowsTheRubberBandAndRecordsTheUserWidth)
{
    const SidebarSplitSettings main = SidebarSplitSettings::mainWindow(false, 160);
    const struct {
        const char* name;
        double start;
        double dragged;
        double shown;
        double userSize;
    } cases[] = {
        {"within the limits", 160, 300, 300, 300},
        {"below the minimum resists", 160, 100, 140 - std::sqrt(40.0), 140},
        {"just above the threshold", 160, 36, 140 - std::sqrt(104.0), 140},
        {"at the threshold closes", 160, 35, 0, 140},
        {"beyond the maximum resists", 160, 700, 610, 600},
        {"at the maximum", 160, 600, 600, 600},
        {"from closed: no collapse snapping", 0, 20, 20, 140},
        {"from closed, wide", 0, 625, 605, 600},
        {"fractions are kept, the user width floored", 160, 250.7, 250.7, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(main.dragDisplayWidth(c.start, c.dragged), c.shown);
        EXPECT_EQ(main.dragUserSize(c.dragged), c.userSize);
    }
    // The pairing studio's narrower limits.
    SidebarSplitSettings studio;
    studio.sidebarMin = 80;
    studio.collapseThreshold = 16;
    EXPECT_DOUBLE_EQ(studio.dragDisplayWidth(140, 71), 77);
    EXPECT_EQ(studio.dragDisplayWidth(140, 16), 0);
}

TEST(SidebarSplitSettings, AReleasedDragSettlesWithinTheLimitsOrStaysClosed)
{
    const SidebarSplitSettings main = SidebarSplitSettings::mainWindow(false, 160);
    EXPECT_EQ(main.releaseWidth(0, 0), 0);
    EXPECT_EQ(main.releaseWidth(610, 610), 600);
    EXPECT_EQ(main.releaseWidth(133, 133), 140);
    EXPECT_EQ(main.releaseWidth(20, 20), 140);
    EXPECT_EQ(main.releaseWidth(300, 300), 300);
}

TEST(SidebarSplit, AnimationsTakeLongerFromClosedOrTheUserWidth)
{
    EXPECT_EQ(sidebarAnimationSeconds(0, 160), 0.3);
    EXPECT_EQ(sidebarAnimationSeconds(160, 160), 0.3);
    EXPECT_EQ(sidebarAnimationSeconds(610, 600), 0.2);
    EXPECT_EQ(sidebarAnimationSeconds(133, 140), 0.2);
}

TEST(SidebarSplit, ASwipeMayOnlyOpenAClosedSidebarAndCloseAnOpenOne)
{
    const struct {
        const char* name;
        double pane;
        bool leftToRight;
        SidebarSwipeRange range;
    } cases[] = {
        {"closed", 0, true, {0, 0, 1}},
        {"half open counts as closed", 80, true, {0, 0, 1}},
        {"more than half open counts as open", 81, true, {160, -1, 0}},
        {"open", 160, true, {160, -1, 0}},
        {"wider than the user width", 300, true, {160, -1, 0}},
        {"closed, right to left", 0, false, {0, -1, 0}},
        {"open, right to left", 160, false, {160, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sidebarSwipeRange(c.pane, 160, c.leftToRight), c.range);
    }
}

TEST(SidebarSplit, ASwipeAmountStandsForASpedUpWidth)
{
    const struct {
        const char* name;
        double start;
        double amount;
        bool leftToRight;
        double width;
    } cases[] = {
        {"a quarter open", 0, 0.25, true, 160 * 1.95 * 0.25},
        {"half open", 0, 0.5, true, 136},
        {"fully open is held at the user width", 0, 1, true, 160},
        {"closing a quarter", 160, -0.25, true, 160 - 160 * 1.95 * 0.25},
        {"fully closed is held at 0", 160, -1, true, 0},
        {"right to left mirrors the sign", 0, -0.5, false, 136},
        {"right to left closing", 160, 0.5, false, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(sidebarSwipeWidth(c.start, c.amount, 160, c.leftToRight), c.width);
    }
}

TEST(SidebarSplit, TheWindowGrowsOnTheSideAwayFromTheSidebar)
{
    const Rect window{{100, 50}, {1000, 700}};
    EXPECT_EQ(windowFrameForSidebarWidth(window, 160, 300, false), (Rect{{100, 50}, {1140, 700}}));
    EXPECT_EQ(windowFrameForSidebarWidth(window, 160, 0, false), (Rect{{100, 50}, {840, 700}}));
    EXPECT_EQ(windowFrameForSidebarWidth(window, 160, 300, true), (Rect{{-40, 50}, {1140, 700}}));
    EXPECT_EQ(windowFrameForSidebarWidth(window, 0, 160, true), (Rect{{-60, 50}, {1160, 700}}));
}

TEST(SidebarSplit, PanesAndGrabberFollowTheWidthsInForce)
{
    const SidebarSplitSettings main = SidebarSplitSettings::mainWindow(false, 160);
    SidebarSplitSettings studio;
    studio.sidebarMin = 80;
    studio.collapseThreshold = 16;
    const Size bounds{1000, 700};
    const struct {
        const char* name;
        const SidebarSplitSettings& settings;
        Size bounds;
        SidebarSplitConstraints constraints;
        bool rightToLeft;
        SidebarSplitLayout layout;
    } cases[] = {
        {"open: the grabber straddles the edge, the panel insets the content", main, bounds, {200, true, {}, {}}, false,
         {{{0, 0}, {200, 700}}, {{200, 0}, {800, 700}}, {{200, 40}, {8, 660}}, {{8, 8}, {192, 684}}}},
        {"closed: the grabber stays 4 from the edge, the content keeps its minimum", main, bounds,
         {0, true, {}, {}}, false,
         {{{0, 0}, {0, 700}}, {{0, 0}, {1000, 700}}, {{4, 40}, {8, 660}}, {{8, 8}, {132, 684}}}},
        {"past the maximum the panel content stops growing", main, bounds, {700, true, {}, {}}, false,
         {{{0, 0}, {700, 700}}, {{700, 0}, {300, 700}}, {{700, 40}, {8, 660}}, {{8, 8}, {592, 684}}}},
        {"window moving: the frozen content decides", main, {1100, 700}, {160, false, 800.0, 152.0}, false,
         {{{0, 0}, {300, 700}}, {{300, 0}, {800, 700}}, {{300, 40}, {8, 660}}, {{8, 8}, {152, 684}}}},
        {"a sidebar wider than the view pushes the content out", main, {500, 700}, {610, true, 840.0, {}}, false,
         {{{0, 0}, {610, 700}}, {{610, 0}, {0, 700}}, {{492, 40}, {8, 660}}, {{8, 8}, {592, 684}}}},
        {"right to left", main, bounds, {200, true, {}, {}}, true,
         {{{800, 0}, {200, 700}}, {{0, 0}, {800, 700}}, {{792, 40}, {8, 660}}, {{0, 8}, {192, 684}}}},
        {"plain content fills its pane", studio, bounds, {60, true, {}, {}}, false,
         {{{0, 0}, {60, 700}}, {{60, 0}, {940, 700}}, {{60, 40}, {8, 660}}, {{0, 0}, {60, 700}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SidebarSplitLayout layout = layoutSidebarSplit(c.bounds, c.constraints, c.settings, c.rightToLeft);
        EXPECT_EQ(layout.sidebar, c.layout.sidebar);
        EXPECT_EQ(layout.content, c.layout.content);
        EXPECT_EQ(layout.grabber, c.layout.grabber);
        EXPECT_EQ(layout.sidebarContent, c.layout.sidebarContent);
    }
}

} // namespace
