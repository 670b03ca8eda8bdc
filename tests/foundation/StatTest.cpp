#include "foundation/Stat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace glyphora;

namespace {

TEST(Stat, NeedsTwoValues)
{
    EXPECT_FALSE(Stat::make({}).has_value());
    EXPECT_FALSE(Stat::make({1.5}).has_value());
    EXPECT_TRUE(Stat::make({1.5, 1.5}).has_value());
}

TEST(Stat, QuartilesAreMediansOfTheHalves)
{
    struct Case {
        std::vector<double> values;
        double q1, q2, q3;
    };
    const std::vector<Case> cases = {
        {{2, 1}, 1, 1.5, 2},
        {{3, 1, 2}, 1, 2, 3},                 // the middle value belongs to neither half
        {{4, 1, 3, 2}, 1.5, 2.5, 3.5},
        {{7, 1, 6, 2, 5, 3, 4}, 2, 4, 6},
        {{0.5, 0.5, 0.5, 9}, 0.5, 0.5, 4.75},
    };
    for (const Case& c : cases) {
        const Stat stat = *Stat::make(c.values);
        EXPECT_DOUBLE_EQ(stat.Q1(), c.q1);
        EXPECT_DOUBLE_EQ(stat.Q2(), c.q2);
        EXPECT_DOUBLE_EQ(stat.Q3(), c.q3);
        EXPECT_DOUBLE_EQ(stat.IQR(), c.q3 - c.q1);
    }
}

TEST(Stat, KeepsTheValuesAndTheirOrder)
{
    const Stat stat = *Stat::make({3, -1, 2});
    EXPECT_EQ(stat.collection(), (std::vector<double>{3, -1, 2}));
    EXPECT_EQ(stat.sorted(), (std::vector<double>{-1, 2, 3}));
    EXPECT_EQ(stat.count(), 3u);
    EXPECT_DOUBLE_EQ(stat.sum(), 4);
    EXPECT_DOUBLE_EQ(stat.avg(), 4.0 / 3);
    EXPECT_EQ(stat.min(), -1);
    EXPECT_EQ(stat.max(), 3);
}

TEST(Stat, NotANumberSortsLast)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Stat stat = *Stat::make({nan, 2, nan, 1});
    EXPECT_EQ(stat.sorted()[0], 1);
    EXPECT_EQ(stat.sorted()[1], 2);
    EXPECT_TRUE(std::isnan(stat.sorted()[2]));
    EXPECT_TRUE(std::isnan(stat.sorted()[3]));
}

} // namespace
