#include "foundation/History.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {

TEST(History, RingKeepsTheNewest)
{
    History<int> history(3);
    EXPECT_EQ(history.pointer, -1);
    EXPECT_FALSE(history.latest());
    for (int item = 1; item <= 5; ++item)
        history.append(item);
    EXPECT_EQ(history.items, (std::vector<int>{4, 5, 3}));
    EXPECT_EQ(history.pointer, 1);
    EXPECT_EQ(history.latest(), 5);
}

} // namespace
