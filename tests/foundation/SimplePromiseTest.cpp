#include "foundation/SimplePromise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

TEST(SimplePromise, RunsItsCallbacksOnceInOrderWhenFulfilled)
{
    SimplePromise<int> promise;
    std::vector<std::string> calls;
    promise.addCallback([&](const int& value) { calls.push_back("first " + std::to_string(value)); });
    promise.addCallback([&](const int& value) { calls.push_back("second " + std::to_string(value)); });
    EXPECT_FALSE(promise.isFulfilled());
    EXPECT_TRUE(calls.empty());

    promise.fulfil(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7"}));
    // The first value stays and nobody hears twice.
    promise.fulfil(8);
    EXPECT_EQ(promise.value(), 7);
    EXPECT_EQ(calls.size(), 2u);

    // Added once fulfilled: runs at once with the value.
    promise.addCallback([&](const int& value) { calls.push_back("late " + std::to_string(value)); });
    EXPECT_EQ(calls.back(), "late 7");
}

TEST(SimplePromise, CopiesShareOnePromiseAndCompareByIdentity)
{
    const auto fulfilled = SimplePromise<>::fulfilled();
    EXPECT_TRUE(fulfilled.isFulfilled());

    SimplePromise<> pending;
    const SimplePromise<> copy = pending;
    EXPECT_TRUE(copy == pending);
    EXPECT_FALSE(copy == SimplePromise<>());
    int heard = 0;
    copy.addCallback([&](const std::monostate&) { ++heard; });
    pending.fulfil();
    EXPECT_TRUE(copy.isFulfilled());
    EXPECT_EQ(heard, 1);
}

TEST(SimplePromise, ACallbackThatAddsAnotherDuringFulfilmentRunsItAtOnce)
{
    SimplePromise<> promise;
    std::vector<int> order;
    promise.addCallback([&](const std::monostate&) {
        order.push_back(1);
        promise.addCallback([&](const std::monostate&) { order.push_back(3); });
    });
    promise.addCallback([&](const std::monostate&) { order.push_back(2); });
    promise.fulfil();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

} // namespace
