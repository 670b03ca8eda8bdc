#include "ui/controls/SawtoothPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace glyphora;

namespace {

TEST(SawtoothPath, TeethBaselineAndInsetFollowTheViewAndTheLineWidth)
{
    struct Case {
        const char* name;
        Size bounds;
        double lineWidth;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"100 x 10 with width 1: four teeth on half pixels", {100, 10}, 1,
         {{20.5, 3.5}, {26.5, 7.5}, {32.5, 3.5}, {38.5, 7.5}, {44.5, 3.5}, {50.5, 7.5}, {56.5, 3.5}, {62.5, 7.5},
          {68.5, 3.5}}},
        {"width 2 sits on whole pixels: five teeth, baseline 3", {100, 10}, 2,
         {{20, 3}, {26, 7}, {32, 3}, {38, 7}, {44, 3}, {50, 7}, {56, 3}, {62, 7}, {68, 3}, {74, 7}, {80, 3}}},
        {"a half baseline rounds away from zero", {60, 5}, 2, {{20, 1}, {26, 5}, {32, 1}}},
        {"just too narrow for a tooth", {52, 10}, 1, {{20.5, 3.5}}},
        {"narrower than the insets", {30, 10}, 1, {{20.5, 3.5}}},
        {"a width of 1.5 counts as odd", {100, 10}, 1.5,
         {{20.5, 3.5}, {26.5, 7.5}, {32.5, 3.5}, {38.5, 7.5}, {44.5, 3.5}, {50.5, 7.5}, {56.5, 3.5}, {62.5, 7.5},
          {68.5, 3.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = sawtoothPath(c.bounds, c.lineWidth);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].x, c.points[i].x) << "point " << i;
            EXPECT_DOUBLE_EQ(points[i].y, c.points[i].y) << "point " << i;
        }
    }
}

TEST(SawtoothPath, AWidthThatIsNotANumberDrawsNoTeeth)
{
    EXPECT_EQ(sawtoothPath({std::numeric_limits<double>::quiet_NaN(), 10}, 1).size(), 1u);
}

} // namespace
