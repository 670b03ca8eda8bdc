#include "ui/controls/WrapGeometry.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(WrapGeometryTest, ItemsWrapIntoLinesOfTheWidth)
{
    struct Case {
        const char* label;
        std::vector<WrapItemSize> items;
        double width;
        bool rightToLeft;
        std::vector<WrapFrame> frames;
        double height;
    };
    const Case cases[] = {
        {"nothing", {}, 100, false, {}, 4},
        {"exact fit stays on the line", {{48, 10}, {48, 10}}, 100, false, {{0, 0, 48, 10}, {52, 0, 48, 10}}, 14},
        {"one more wraps by its own height", {{48, 10}, {48, 10}, {20, 16}}, 100, false,
         {{0, 0, 48, 10}, {52, 0, 48, 10}, {0, 20, 20, 16}}, 40},
        {"over-wide first item leaves the first line empty", {{150, 10}, {20, 10}}, 100, false,
         {{0, 14, 100, 10}, {0, 28, 20, 10}}, 42},
        {"no intrinsic size counts as nothing", {{-1, -1}, {30, 10}}, 100, false, {{0, 0, 0, 0}, {4, 0, 30, 10}}, 14},
        {"right to left mirrors each line", {{30, 10}, {40, 10}, {50, 12}}, 100, true,
         {{70, 0, 30, 10}, {26, 0, 40, 10}, {50, 16, 50, 12}}, 32},
    };
    for (const auto& c : cases) {
        const WrapGeometry geometry = wrapItems(c.items, c.width, 4, c.rightToLeft);
        EXPECT_EQ(geometry.frames, c.frames) << c.label;
        EXPECT_EQ(geometry.height, c.height) << c.label;
    }
}
