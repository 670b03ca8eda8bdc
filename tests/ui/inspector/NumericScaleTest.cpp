#include "ui/inspector/NumericScale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace glyphora;

TEST(NumericScale, DragMovesTheRangeFractionOnItsScale)
{
    struct Case {
        const char* name;
        NumericScale scale;
        double start;
        double dx;
        double expected;
    };
    // 200 px cross the whole range; one decimal kept.
    const Case cases[] = {
        {"logarithmic: 24 to 48 (0.5 to 0.75)", {6, 96, true}, 24, 50, 48},
        {"linear: 24 to 46.5 (0.2 to 0.45)", {6, 96, false}, 24, 50, 46.5},
        {"a click without movement rewrites the value rounded", {6, 96, false}, 24.26, 0, 24.3},
        {"past the end: unclamped", {0, 100, false}, 90, 100, 140},
        {"logarithmic over a range from 0 maps linearly", {0, 100, true}, 20, 50, 45},
        {"logarithmic over a negative range maps linearly", {-10, 10, true}, 0, 50, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double value = c.scale.dragValue(c.scale.fraction(c.start), c.dx, 200, 1);
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_NEAR(value, c.expected, 1e-9);
    }
}

TEST(NumericScale, FractionIsUnclampedAndAlwaysANumber)
{
    struct Case {
        const char* name;
        NumericScale scale;
        double value;
        double fraction;
    };
    const Case cases[] = {
        {"logarithmic midpoint", {1, 100, true}, 10, 0.5},
        {"above the range", {0, 100, false}, 150, 1.5},
        {"below the range", {0, 100, false}, -50, -0.5},
        {"logarithmic from 0: linear", {0, 100, true}, 25, 0.25},
        {"empty range", {5, 5, false}, 9, 0},
        {"logarithmic, a value of 0 cannot be placed", {1, 100, true}, 0, 0},
        {"logarithmic, a negative value cannot be placed", {1, 100, true}, -3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.scale.fraction(c.value), c.fraction, 1e-12);
    }
}

TEST(NumericScale, RoundingKeepsTheDecimalsAndMakesZeroPositive)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {{12.345, 1, 12.3}, {-0.04, 1, 0}, {2.25, 1, 2.3}, {-2.25, 1, -2.3}, {7.5, 0, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const double result = NumericScale::rounded(c.value, c.decimals);
        EXPECT_DOUBLE_EQ(result, c.expected);
        EXPECT_FALSE(std::signbit(result) && result == 0) << "negative zero";
    }
}

TEST(NumericScale, ArrowStepsFollowTheDecimalsAndModifiers)
{
    struct Case {
        int decimals;
        bool shift;
        bool alt;
        double step;
    };
    const Case cases[] = {{0, false, false, 1},  {0, true, false, 10},  {0, false, true, 0.1},
                          {0, true, true, 0.1},  {1, false, false, 0.1}, {2, true, false, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.decimals << " shift " << c.shift << " alt " << c.alt);
        EXPECT_DOUBLE_EQ(NumericScale::arrowStep(c.decimals, c.shift, c.alt), c.step);
    }
}

TEST(NumericScale, ClampKeepsTheRangeAndTheMinimumWinsWhenInverted)
{
    EXPECT_EQ((NumericScale{0, 100}.clamp(140)), 100);
    EXPECT_EQ((NumericScale{0, 100}.clamp(-1)), 0);
    EXPECT_EQ((NumericScale{10, 5}.clamp(7)), 10);
}
