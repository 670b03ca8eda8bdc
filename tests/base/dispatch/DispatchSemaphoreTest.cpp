#include "base/dispatch/DispatchSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

TEST(DispatchSemaphore, CountsUnits)
{
    struct Case {
        long initial;
        int signals;
        int takeable; // waits that succeed before one times out
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {3, 0, 3}, {2, 2, 4}};
    for (const auto& c : cases) {
        DispatchSemaphore semaphore(c.initial);
        for (int i = 0; i < c.signals; ++i)
            semaphore.signal();
        int taken = 0;
        while (taken <= c.takeable && semaphore.wait(1ms))
            ++taken;
        EXPECT_EQ(taken, c.takeable) << "initial " << c.initial << ", signals " << c.signals;
    }
}

TEST(DispatchSemaphore, NegativeStartIsRefused)
{
    EXPECT_THROW(DispatchSemaphore(-1), std::invalid_argument);
}

TEST(DispatchSemaphore, WaitBlocksUntilASignalFromAnotherThread)
{
    DispatchSemaphore semaphore(0);
    std::atomic<bool> signalled{false};
    std::thread signaller([&] {
        std::this_thread::sleep_for(20ms);
        signalled = true;
        semaphore.signal();
    });
    semaphore.wait();
    EXPECT_TRUE(signalled.load());
    signaller.join();
}

TEST(DispatchSemaphore, BoundsHowManyHoldAUnitAtOnce)
{
    DispatchSemaphore slots(3);
    std::atomic<int> inside{0}, most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                slots.wait();
                int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                --inside;
                slots.signal();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 1);
}
