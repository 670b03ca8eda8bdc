// Cell sizes of preview grids for the configured point size and the grid's width.

#include "preview/PreviewCellSize.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(PreviewCellSizeTest, SizeFollowsPointSizeAndGridWidth)
{
    struct Case {
        const char* what;
        double pointSize;
        bool compact;
        double gridWidth;
        PreviewCellSize size;
    };
    for (const Case& c : std::vector<Case>{
             {"30 pt in a 1000 pt grid", 30, false, 1000, {89, 98}},
             {"compact", 30, true, 1000, {69, 78}},
             {"a twentieth of a 2000 pt grid", 30, false, 2000, {100, 100}},
             {"small size: the minimum", 10, false, 500, {80, 80}},
             {"small size, compact: the minimum", 10, true, 500, {50, 50}},
             {"large size: higher than wide", 100, false, 1000, {180, 210}},
             {"fractions truncated", 31, false, 1000, {90, 99}},
         }) {
        DisplayConfig config;
        config.pointSize = c.pointSize;
        EXPECT_EQ(PreviewCellSize::forGrid(config, c.compact, c.gridWidth), c.size) << c.what;
    }
}
