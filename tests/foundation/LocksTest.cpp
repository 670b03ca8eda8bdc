#include "foundation/Locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace glyphora;
using namespace std::chrono_literals;

TEST(MutexProtected, WithLockMakesIncrementsAtomic)
{
    MutexProtected<int> counter(0);
    auto work = [&] {
        for (int i = 0; i < 10'000; ++i)
            counter.withLock([](int& v) { ++v; });
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter.value(), 20'000);
}

TEST(MutexProtected, ThrowingClosureReleasesTheMutex)
{
    MutexProtected<int> guarded(7);
    EXPECT_THROW(guarded.withLock([](int& v) -> int { v = 8; throw std::runtime_error("x"); }), std::runtime_error);
    auto read = std::async(std::launch::async, [&] { return guarded.value(); });
    ASSERT_EQ(read.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(read.get(), 8);
}

TEST(MutexProtected, ValueHandsOutCopies)
{
    MutexProtected<std::vector<int>> list({1, 2});
    auto copy = list.value();
    copy.push_back(3);
    EXPECT_EQ(list.value().size(), 2u);
    list.setValue(copy);
    EXPECT_EQ(list.value().size(), 3u);
}

namespace {

// A lock that keeps nobody out: the watch below must see its second holder.
class NoExclusion final : public Locking {
public:
    void writeLock() override {}
    void readLock() override {}
    void unlock() override {}
};

// Whether a second holder gets in while the first holds the lock. One that
// may enter is given as long as a loaded machine needs to start its thread;
// one that must not is watched for 50 ms from the moment its thread is about
// to ask (a busy machine may start the thread late, which would otherwise
// hide a wrong lock).
bool secondEntersWhileHeld(Locking& lock, bool firstReads, bool secondReads, bool mayEnter)
{
    firstReads ? lock.readLock() : lock.writeLock();
    std::atomic<bool> asking{false};
    std::atomic<bool> entered{false};
    std::thread other([&] {
        asking = true;
        secondReads ? lock.readLock() : lock.writeLock();
        entered = true;
        lock.unlock();
    });
    const auto started = std::chrono::steady_clock::now() + 10s;
    while (!asking.load() && std::chrono::steady_clock::now() < started)
        std::this_thread::sleep_for(1ms);
    auto deadline = std::chrono::steady_clock::now() + (mayEnter ? 10s : 50ms);
    while (!entered.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    bool result = entered.load();
    lock.unlock();
    other.join();
    EXPECT_TRUE(entered.load()); // it always gets in once released
    return result;
}

} // namespace

TEST(Locks, ExclusionRules)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Locking>()> make;
        bool firstReads, secondReads, entersWhileHeld;
    };
    const Case cases[] = {
        {"mutex read/read", [] { return std::make_unique<MutexLock>(); }, true, true, false},
        {"mutex read/write", [] { return std::make_unique<MutexLock>(); }, true, false, false},
        {"unfair read/read", [] { return std::make_unique<UnfairLock>(); }, true, true, false},
        {"rw read/read", [] { return std::make_unique<ReadWriteLock>(); }, true, true, true},
        {"rw read/write", [] { return std::make_unique<ReadWriteLock>(); }, true, false, false},
        {"rw write/read", [] { return std::make_unique<ReadWriteLock>(); }, false, true, false},
        {"no exclusion is seen", [] { return std::make_unique<NoExclusion>(); }, false, false, true},
    };
    for (const auto& c : cases) {
        auto lock = c.make();
        EXPECT_EQ(secondEntersWhileHeld(*lock, c.firstReads, c.secondReads, c.entersWhileHeld), c.entersWhileHeld) << c.name;
    }
}
