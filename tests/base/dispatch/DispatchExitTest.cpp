#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/DispatchSemaphore.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

// A process-lifetime object that is destroyed at exit while dispatch work that
// uses it may still be queued.
struct Holder {
    DispatchQueue queue{dispatchLabel("test.exit.holder")};
};

// Leaves every kind of dispatch work busy or pending and exits.
[[noreturn]] void exitWhileBusy()
{
    static Holder holder;
    // Never destroyed: destroying a semaphore that threads wait on is undefined.
    static auto* never = new DispatchSemaphore(0);
    // A pool job and a serial job that never return by themselves.
    DispatchQueue::global().async([] { never->wait(); });
    holder.queue.async([] { never->wait(); });
    for (int i = 0; i < 100; ++i) {
        holder.queue.async([] {});
        DispatchQueue::global().async([] {});
        DispatchQueue::main().async([] {});
    }
    DispatchQueue::main().asyncAfter(1h, [] {});
    holder.queue.asyncAfter(1ms, [] {});
    std::exit(0);
}

} // namespace

TEST(DispatchExitDeathTest, ProcessExitsWithWorkStillBusyOrQueued)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileBusy(), ::testing::ExitedWithCode(0), "");
}
