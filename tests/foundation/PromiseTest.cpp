// Promises: one outcome, handlers on their queue also when added late, and a
// chain that passes the work's own outcome to every caller.

#include "foundation/Promise.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace glyphora {
namespace {

using namespace std::chrono_literals;

template <typename T>
bool settle(const Promise<T>& promise)
{
    return drainMainQueue([&] { return promise.isSettled(); }, 5000ms);
}

TEST(PromiseTest, TheFirstOutcomeCounts)
{
    Promise<int> promise;
    promise.fulfil(1);
    promise.fulfil(2);
    promise.reject(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_TRUE(promise.isFulfilled());
    EXPECT_EQ(promise.value(), 1);
}

TEST(PromiseTest, WorkOnAQueueFulfilsOrRejectsAndHandlersRunOnTheMainQueue)
{
    DispatchQueue queue("promise-test");
    std::thread::id handlerThread;
    int seen = 0;
    auto fulfilled = Promise<int>::async(queue, [] { return 42; })
                         .then(DispatchQueue::main(), [&](const int& value) {
                             seen = value;
                             handlerThread = std::this_thread::get_id();
                         });
    ASSERT_TRUE(settle(fulfilled));
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());

    bool caught = false;
    auto rejected = Promise<int>::async(queue, []() -> int { throw std::runtime_error("broke"); })
                        .catchError(DispatchQueue::main(), [&](std::exception_ptr) { caught = true; });
    ASSERT_TRUE(settle(rejected));
    EXPECT_TRUE(caught);
    // A rejection handler does not turn the rejection into a success.
    EXPECT_TRUE(rejected.isRejected());
    EXPECT_THROW(rejected.value(), std::runtime_error);
}

TEST(PromiseTest, HandlersAddedAfterTheOutcomeStillRunOnTheirQueue)
{
    auto done = Promise<int>::fulfilled(5);
    int always = 0;
    int value = 0;
    auto chained = done.always(DispatchQueue::main(), [&] { ++always; })
                       .then(DispatchQueue::main(), [&](const int& v) { value = v; });
    EXPECT_EQ(always, 0); // not inline: on the queue's next turn
    ASSERT_TRUE(settle(chained));
    EXPECT_EQ(always, 1);
    EXPECT_EQ(value, 5);
}

TEST(PromiseTest, FlatMapContinuesWithMoreWorkAndPassesARejectionOn)
{
    DispatchQueue queue("promise-flat");
    auto doubled = Promise<int>::fulfilled(4).flatMap<std::string>(DispatchQueue::main(), [&](const int& v) {
        return Promise<std::string>::async(queue, [v] { return std::to_string(v * 2); });
    });
    ASSERT_TRUE(settle(doubled));
    EXPECT_EQ(doubled.value(), "8");

    bool ran = false;
    auto skipped = Promise<int>::rejected(std::runtime_error("first")).flatMap<int>(
        DispatchQueue::main(), [&](const int&) {
            ran = true;
            return Promise<int>::fulfilled(0);
        });
    ASSERT_TRUE(settle(skipped));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(skipped.isRejected());
}

} // namespace
} // namespace glyphora
