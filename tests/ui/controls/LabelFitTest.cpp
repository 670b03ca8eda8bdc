#include "ui/controls/LabelFit.h"

#include <gtest/gtest.h>

#include <optional>

using namespace glyphora;

TEST(LabelFit, ShrinksAndGrowsWithinTheBounds)
{
    struct Case {
        const char* name;
        double width;
        std::size_t characters;
        double measured;
        double current;
        double minSize;
        double maxSize;
        std::optional<double> size;
    };
    const Case cases[] = {
        // 100 - ceil(0.4 * 10) = 96 available; 96 * 13 / 120.
        {"too wide shrinks", 100, 10, 120, 13, 9, 13, 10.4},
        {"fits exactly", 100, 10, 96, 13, 9, 13, std::nullopt},
        // About 13.007: less than 0.1 pt from the current size.
        {"change under 0.1 pt", 100, 10, 95.95, 13, 9, 14, std::nullopt},
        {"already at the smallest", 100, 10, 200, 9, 9, 13, std::nullopt},
        {"already at the largest", 100, 10, 50, 13, 9, 13, std::nullopt},
        {"shrinks no further than the smallest", 100, 10, 400, 13, 9, 13, 9},
        {"narrow text grows", 100, 10, 48, 10, 9, 30, 20},
        {"grows no further than the largest", 100, 10, 48, 10, 9, 14, 14},
        {"empty text grows to the largest", 100, 0, 0, 10, 9, 14, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = fittedFontSize(c.width, c.characters, c.measured, c.current, c.minSize, c.maxSize);
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_NEAR(*size, *c.size, 1e-9);
        }
    }
}
