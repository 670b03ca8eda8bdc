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

namespace {

TEST(History, SmallRingsOverwriteInTurn)
{
    History<int> pair(2);
    for (int item : {-1, 4, 7})
        pair.append(item);
    EXPECT_EQ(pair.items, (std::vector<int>{7, 4}));
    EXPECT_EQ(pair.pointer, 0);

    History<int> single(1);
    for (int item : {3, 5, 8}) {
        single.append(item);
        EXPECT_EQ(single.items, (std::vector<int>{item}));
        EXPECT_EQ(single.pointer, 0);
    }
}

} // namespace
