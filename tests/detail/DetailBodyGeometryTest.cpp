#include "detail/DetailBodyGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glyphora {
namespace {

TEST(DetailBodyGeometry, TopInsetFollowsTheHeaderOnlyBetweenItsLastValueAndTheTopSize)
{
    struct Case {
        double current, top, now, expected;
    };
    const Case cases[] = {
        {100, 80, 90, 90},   // inside the range: follows the header
        {100, 80, 120, 100}, // above it: stays at the last value
        {100, 80, 60, 80},   // below it: stops at the top size
        {80, 100, 90, 90},   // the range works either way round
        {0, 80, 200, 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetailBodyGeometry::topInset(c.current, c.top, c.now), c.expected)
            << c.current << " " << c.top << " " << c.now;
}

TEST(DetailBodyGeometry, SolvesForTheHeaderThatWillCoverThePosition)
{
    // Without a header function the header counts as 0 high.
    auto none = DetailBodyGeometry::solveForHeader(300, 80, {});
    EXPECT_EQ(none.offset, 380);
    EXPECT_EQ(none.headerHeight, 0);

    // A header that shrinks from 200 to 100 over the first 100 points of scrolling.
    const auto shrinking = [](double offset) { return std::max(100.0, 200.0 - std::max(0.0, offset)); };
    auto solved = DetailBodyGeometry::solveForHeader(500, 200, shrinking);
    EXPECT_NEAR(solved.offset - 200 + shrinking(solved.offset), 500, 0.5);
    EXPECT_EQ(solved.headerHeight, shrinking(solved.offset));

    // Near the top the header is still shrinking: the fixed point lies inside the slope.
    solved = DetailBodyGeometry::solveForHeader(150, 200, shrinking);
    EXPECT_NEAR(solved.offset - 200 + shrinking(solved.offset), 150, 0.5);
}

TEST(DetailBodyGeometry, StopsAfterSixteenStepsOnAHeaderThatNeverSettles)
{
    int calls = 0;
    // Grows with the offset, so every step overshoots by more than the last.
    const auto growing = [&calls](double offset) {
        ++calls;
        return 2 * offset;
    };
    const auto solved = DetailBodyGeometry::solveForHeader(100, 0, growing);
    EXPECT_EQ(calls, 16);
    EXPECT_TRUE(std::isfinite(solved.offset));
}

} // namespace
} // namespace glyphora
