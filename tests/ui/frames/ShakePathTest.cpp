#include "ui/frames/ShakePath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

TEST(ShakePath, SwingsAroundTheOriginAndEndsThere)
{
    struct Case {
        const char* name;
        int count;
        std::vector<Point> points;
    };
    // Width 500 × vigour 0.03 = 15 each way.
    const Case cases[] = {
        {"three swings", 3,
         {{100, 40}, {85, 40}, {115, 40}, {85, 40}, {115, 40}, {85, 40}, {115, 40}, {100, 40}}},
        {"one swing", 1, {{100, 40}, {85, 40}, {115, 40}, {100, 40}}},
        {"none", 0, {{100, 40}}},
        {"negative", -2, {{100, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = shakePath({100, 40}, 500, c.count, 0.03);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.points[i].x, 1e-9);
            EXPECT_EQ(points[i].y, c.points[i].y);
        }
    }
}
