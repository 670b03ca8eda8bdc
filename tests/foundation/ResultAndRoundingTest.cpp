#include "foundation/Result.h"
#include "foundation/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace glyphora;

TEST(Rounding, HalvesAwayFromZeroAndNoNegativeZero)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {2.5, 0, 3.0}, {-2.5, 0, -3.0},
        {1.23456, 3, 1.235}, {1234.5, -2, 1200.0}, {-0.001, 2, 0.0},
    };
    for (const auto& c : cases) {
        double r = rounded(c.value, c.decimals);
        EXPECT_DOUBLE_EQ(r, c.expected) << c.value << " to " << c.decimals;
        if (c.expected == 0.0) {
            EXPECT_FALSE(std::signbit(r)) << c.value;
        }
    }
    EXPECT_FLOAT_EQ(rounded(0.125f, 2), 0.13f);
}

TEST(Result, SeparatesValuesFromErrorsInOrder)
{
    std::vector<Result<int>> results{1, std::make_exception_ptr(std::runtime_error("a")), 3,
                                     std::make_exception_ptr(std::logic_error("b"))};
    auto parts = separated(results);
    EXPECT_EQ(parts.included, (std::vector<int>{1, 3}));
    ASSERT_EQ(parts.excluded.size(), 2u);
    EXPECT_THROW(std::rethrow_exception(parts.excluded[0]), std::runtime_error);
    EXPECT_THROW(std::rethrow_exception(parts.excluded[1]), std::logic_error);
    EXPECT_TRUE(isSuccess(success()));
    EXPECT_FALSE(isSuccess(results[1]));
}
