#include "base/dispatch/MainQueue.h"

#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/QueueCore.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace glyphora {

namespace {

std::atomic<bool> mainThreadMarked{false};
std::atomic<std::thread::id> markedMainThread{};

class MainCore final : public DispatchQueue::Core {
public:
    MainCore() : DispatchQueue::Core(dispatchLabel("main")) {}

    void enqueue(std::function<void()> work) override
    {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(work));
            wake = !wakeupOutstanding_;
            wakeupOutstanding_ = true;
            arrived_.notify_all();
        }
        if (wake)
            callWakeup();
    }

    void syncRun(const std::function<void()>& work) override
    {
        if (isMainThread()) {
            work();
            return;
        }
        struct Outcome {
            std::mutex mutex;
            std::condition_variable finished;
            bool done = false;
            std::exception_ptr failure;
        };
        auto outcome = std::make_shared<Outcome>();
        // The caller waits below, so the work may be referenced.
        enqueue([outcome, &work] {
            std::exception_ptr failure;
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard lock(outcome->mutex);
            outcome->failure = failure;
            outcome->done = true;
            outcome->finished.notify_all();
        });
        std::exception_ptr failure;
        {
            std::unique_lock lock(outcome->mutex);
            outcome->finished.wait(lock, [&] { return outcome->done; });
            failure = std::move(outcome->failure);
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    bool isCurrent() const override { return isMainThread(); }

    // Without a deadline, runs every item pending at the start. With one, stops
    // once it has passed after an item, and wakes the loop for what is left.
    std::size_t drain(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt)
    {
        std::size_t pending = 0;
        {
            std::lock_guard lock(mutex_);
            wakeupOutstanding_ = false;
            pending = items_.size();
        }
        std::size_t ran = 0;
        while (ran < pending) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                if (items_.empty())
                    break; // a nested drain took them
                work = std::move(items_.front());
                items_.pop_front();
            }
            ++ran;
            try {
                work();
            } catch (...) {
                rewakeIfPending();
                throw;
            }
            if (deadline && ran < pending && std::chrono::steady_clock::now() >= *deadline) {
                wakeIfNotOutstanding();
                break;
            }
        }
        return ran;
    }

    // Waits until work is queued or the deadline passes; true when work is queued.
    bool waitForWork(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_until(lock, deadline, [&] { return !items_.empty(); });
    }

    void announce()
    {
        std::lock_guard lock(mutex_);
        ++announced_;
    }

    void withdraw()
    {
        std::lock_guard lock(mutex_);
        if (--announced_ == 0)
            announcementsSettled_.notify_all();
    }

    void waitForAnnouncedWork()
    {
        std::unique_lock lock(mutex_);
        announcementsSettled_.wait(lock, [&] { return announced_ == 0; });
    }

    std::function<void()> setWakeup(std::function<void()> wakeup)
    {
        std::function<void()> previous;
        {
            std::lock_guard lock(wakeupMutex_);
            previous = std::exchange(wakeup_, std::move(wakeup));
        }
        rewakeIfPending();
        return previous;
    }

private:
    void callWakeup()
    {
        // Held while the hook runs, so removing the hook waits for a call under way.
        std::lock_guard lock(wakeupMutex_);
        if (wakeup_)
            wakeup_();
    }

    void rewakeIfPending()
    {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            wake = !items_.empty();
            wakeupOutstanding_ = wakeupOutstanding_ || wake;
        }
        if (wake)
            callWakeup();
    }

    // Work left behind by a drain that ran out of time: one wake-up is enough.
    void wakeIfNotOutstanding()
    {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            wake = !items_.empty() && !wakeupOutstanding_;
            wakeupOutstanding_ = wakeupOutstanding_ || wake;
        }
        if (wake)
            callWakeup();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> items_;
    bool wakeupOutstanding_ = false;
    std::size_t announced_ = 0;
    std::condition_variable announcementsSettled_;

    std::mutex wakeupMutex_;
    std::function<void()> wakeup_;
};

// Never destroyed: other threads may post to it while the process exits.
const std::shared_ptr<MainCore>& mainCorePointer()
{
    static auto* core = new std::shared_ptr<MainCore>(std::make_shared<MainCore>());
    return *core;
}

MainCore& mainCore() { return *mainCorePointer(); }

} // namespace

namespace dispatch_detail {
std::shared_ptr<DispatchQueue::Core> mainQueueCore() { return mainCorePointer(); }
} // namespace dispatch_detail

bool isMainThread()
{
    if (mainThreadMarked.load(std::memory_order_acquire))
        return markedMainThread.load(std::memory_order_acquire) == std::this_thread::get_id();
    // The process's initial thread is the one whose thread id is the process id.
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

void markMainThread()
{
    markedMainThread.store(std::this_thread::get_id(), std::memory_order_release);
    mainThreadMarked.store(true, std::memory_order_release);
}

void assertMainThread(const char* what)
{
    if (isMainThread())
        return;
    std::fprintf(stderr, "glyphora: %s must run on the main thread\n", what ? what : "this code");
    std::fflush(stderr);
    std::abort();
}

std::size_t drainMainQueue()
{
    if (!isMainThread())
        throw std::logic_error("drainMainQueue() called off the main thread");
    mainCore().waitForAnnouncedWork();
    return mainCore().drain();
}

std::size_t drainMainQueueNow()
{
    if (!isMainThread())
        throw std::logic_error("drainMainQueueNow() called off the main thread");
    return mainCore().drain();
}

std::size_t drainMainQueueUntil(std::chrono::steady_clock::time_point deadline)
{
    if (!isMainThread())
        throw std::logic_error("drainMainQueueUntil() called off the main thread");
    return mainCore().drain(deadline);
}

MainQueueAnnouncement announceMainQueueWork()
{
    mainCore().announce();
    MainQueueAnnouncement announcement;
    announcement.active_ = true;
    return announcement;
}

MainQueueAnnouncement& MainQueueAnnouncement::operator=(MainQueueAnnouncement&& other) noexcept
{
    if (this != &other) {
        reset();
        active_ = other.active_;
        other.active_ = false;
    }
    return *this;
}

void MainQueueAnnouncement::reset()
{
    if (active_) {
        active_ = false;
        mainCore().withdraw();
    }
}

bool drainMainQueue(const std::function<bool()>& until, std::chrono::milliseconds timeout)
{
    if (!isMainThread())
        throw std::logic_error("drainMainQueue() called off the main thread");
    // The predicate may turn true through other threads without any main-queue
    // work, so it is asked again at least this often.
    constexpr auto recheck = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (until())
            return true;
        if (mainCore().drain() > 0)
            continue;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return until();
        mainCore().waitForWork(std::min(deadline, now + recheck));
    }
}

std::function<void()> setMainQueueWakeup(std::function<void()> wakeup)
{
    return mainCore().setWakeup(std::move(wakeup));
}

} // namespace glyphora
