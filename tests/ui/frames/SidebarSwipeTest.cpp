#include "ui/frames/SidebarSwipe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {

using Phase = SidebarSwipe::Phase;
using Step = SidebarSwipe::Step;

// A swipe over a 160 wide sidebar: the first travel begins it, the others
// change it, then the fingers lift.
struct SwipeRun {
    double minAmount;
    double maxAmount;
    std::vector<double> travels;
};

SidebarSwipe liftedSwipe(const SwipeRun& run)
{
    SidebarSwipe swipe(run.minAmount, run.maxAmount, 160);
    for (std::size_t i = 0; i < run.travels.size(); ++i)
        i == 0 ? swipe.begin(run.travels[i]) : swipe.change(run.travels[i]);
    swipe.end();
    return swipe;
}

TEST(SidebarSwipe, FollowsTheFingersWithinItsRange)
{
    SidebarSwipe swipe(0, 1, 160);
    EXPECT_EQ(swipe.begin(40), (Step{0.25, Phase::began, false}));
    EXPECT_EQ(swipe.change(40), (Step{0.5, Phase::changed, false}));
    EXPECT_EQ(swipe.change(400), (Step{1, Phase::changed, false}));
    // Travel back counts from the bound, not from where the fingers went.
    EXPECT_EQ(swipe.change(-80), (Step{0.5, Phase::changed, false}));
    EXPECT_EQ(swipe.change(-400), (Step{0, Phase::changed, false}));
    EXPECT_EQ(swipe.end(), (Step{0, Phase::ended, false}));
    // Travel after the fingers lifted is no longer followed.
    EXPECT_EQ(swipe.change(100), (Step{0, Phase::none, false}));
}

TEST(SidebarSwipe, SettlesAtTheBoundOrBackWhereItStarted)
{
    const struct {
        const char* name;
        SwipeRun run;
        double target;
    } cases[] = {
        {"opening while moving out", {0, 1, {16}}, 1},
        {"opening, pulled back before half way", {0, 1, {40, 40, -60}}, 0},
        {"opening, pulled back past half way", {0, 1, {100, -10}}, 1},
        {"closing while moving out", {-1, 0, {-30}}, -1},
        {"closing, pulled back", {-1, 0, {-80, 50}}, 0},
        {"pushing the closed way does nothing", {-1, 0, {50}}, 0},
        {"no travel at all", {0, 1, {0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(liftedSwipe(c.run).settleTarget(), c.target);
    }
}

TEST(SidebarSwipe, SettlingMovesToTheTargetAndCompletesAtTheEnd)
{
    SidebarSwipe swipe = liftedSwipe({0, 1, {80}});
    EXPECT_EQ(swipe.settle(0), (Step{0.5, Phase::none, false}));
    EXPECT_EQ(swipe.settle(0.5), (Step{0.75, Phase::none, false}));
    EXPECT_EQ(swipe.settle(1), (Step{1, Phase::none, true}));

    // Settling without an end first takes the lift where the fingers are.
    SidebarSwipe unended(-1, 0, 160);
    unended.begin(-120);
    EXPECT_EQ(unended.settle(2), (Step{-1, Phase::none, true}));
}

TEST(SidebarSwipe, AZeroDistanceCountsAsOnePixel)
{
    SidebarSwipe swipe(0, 1, 0);
    EXPECT_EQ(swipe.begin(0.5).amount, 0.5);
}

} // namespace
