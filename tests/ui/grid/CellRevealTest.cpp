#include "ui/grid/CellReveal.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(CellReveal, BatchesStartWithinTheSpanWhateverTheirSize)
{
    using T = CellReveal::Timing;
    struct Case {
        const char* name;
        std::size_t count;
        bool reduced;
        std::vector<T> expected;
    };
    const Case cases[] = {
        {"none", 0, false, {}},
        {"one starts at once", 1, false, {{2.0, 0, 0, 15}}},
        {"eight, 0.05 apart",
         8,
         false,
         {{2.0, 0, 0, 15}, {2.0, 0.05, 0, 15}, {2.0, 0.1, 0, 15}, {2.0, 0.15, 0, 15}, {2.0, 0.2, 0, 15},
          {2.0, 0.25, 0, 15}, {2.0, 0.3, 0, 15}, {2.0, 0.35, 0, 15}}},
        {"reduced motion: no fade, no slide", 3, true, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto timings = CellReveal::timings(c.count, 0, 15, c.reduced);
        ASSERT_EQ(timings.size(), c.expected.size());
        for (std::size_t i = 0; i < timings.size(); ++i) {
            EXPECT_DOUBLE_EQ(timings[i].delay, c.expected[i].delay) << i;
            EXPECT_EQ(timings[i].duration, c.expected[i].duration);
            EXPECT_EQ(timings[i].dx, c.expected[i].dx);
            EXPECT_EQ(timings[i].dy, c.expected[i].dy);
        }
    }
}
