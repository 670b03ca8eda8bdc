#include "ui/frames/ScrollClamp.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(ScrollClamp, TargetsStayWithinTheScrollableRange)
{
    struct Case {
        const char* label;
        ScrollOrigin target;
        double documentWidth, documentHeight, viewWidth, viewHeight;
        ScrollInsets insets;
        ScrollOrigin expected;
    };
    const Case cases[] = {
        {"inside the range", {10, 50}, 400, 1000, 200, 300, {}, {10, 50}},
        {"beyond the end stops at the last position", {900, 5000}, 400, 1000, 200, 300, {}, {200, 700}},
        {"before the start stops at zero", {-40, -10}, 400, 1000, 200, 300, {}, {0, 0}},
        {"before the start stops at the negative insets", {-40, -60}, 400, 1000, 200, 300, {20, 8, 0, 0}, {-8, -20}},
        {"the trailing insets extend the end", {900, 5000}, 400, 1000, 200, 300, {0, 0, 30, 12}, {212, 730}},
        {"a shorter document rests at the negative top inset", {0, 90}, 100, 100, 200, 300, {15, 5, 0, 0}, {-5, -15}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clampedScrollOrigin(c.target, c.documentWidth, c.documentHeight, c.viewWidth, c.viewHeight, c.insets),
                  c.expected)
            << c.label;
    }
}
