#pragma once
// The main thread and the draining of the main queue.
//
// Work posted to DispatchQueue::main() waits until the main thread drains the
// queue. The application lets the Qt event loop drain it (the wake-up hook
// schedules a drain of drainMainQueueNow()); tests call drainMainQueue() as a pump.
//
// A thread that has started work whose result it will post to the main queue
// (a live collection being brought up to date off the main thread) announces
// it; a pump by hand then waits for that result rather than stopping early,
// while the event loop never waits: the posting wakes it.

#include <chrono>
#include <cstddef>
#include <functional>

namespace glyphora {

// The main thread is the process's initial thread unless markMainThread() named
// another one.
bool isMainThread();
void markMainThread();
// Ends the process with a message on standard error when called off the main thread.
void assertMainThread(const char* what);

// Runs, on the calling thread, the main-queue work that was pending when the
// call began (work posted meanwhile waits for the next drain). Work that is
// announced counts as pending: the call first waits until no announcement is
// outstanding. Returns how many items ran. Must be called on the main thread:
// anywhere else it throws std::logic_error. An exception from an item passes
// to the caller; the items after it stay queued.
std::size_t drainMainQueue();

// The same without waiting for announced work, for an event loop: the work
// wakes it when it is posted.
std::size_t drainMainQueueNow();

// The same, but it stops once `deadline` has passed after an item (an item
// that is pending always runs), so that an event loop can let input and
// painting in between bursts of work. What is left calls the wake-up hook, so
// the loop takes it up on its next turn.
std::size_t drainMainQueueUntil(std::chrono::steady_clock::time_point deadline);

// Main-queue work under way on some thread: from announceMainQueueWork() until
// the handle is destroyed or reset(), which its holder does once it has posted
// the work or knows there is none to post. Movable; any thread.
class MainQueueAnnouncement {
public:
    MainQueueAnnouncement() = default;
    ~MainQueueAnnouncement() { reset(); }
    MainQueueAnnouncement(MainQueueAnnouncement&& other) noexcept : active_(other.active_) { other.active_ = false; }
    MainQueueAnnouncement& operator=(MainQueueAnnouncement&& other) noexcept;
    MainQueueAnnouncement(const MainQueueAnnouncement&) = delete;
    MainQueueAnnouncement& operator=(const MainQueueAnnouncement&) = delete;

    explicit operator bool() const { return active_; }
    // Withdraws the announcement; nothing when it is not active.
    void reset();

private:
    friend MainQueueAnnouncement announceMainQueueWork();
    bool active_ = false;
};

[[nodiscard]] MainQueueAnnouncement announceMainQueueWork();

// Drains the main queue as work arrives until `until` returns true or the
// timeout has passed; returns the last answer of `until`, which is asked
// before the first drain, after every drain and every few milliseconds while
// the queue is empty.
bool drainMainQueue(const std::function<bool()>& until, std::chrono::milliseconds timeout);

// The hook is called on the posting thread when work is posted and no wake-up
// is outstanding since the last drain began; it should arrange for the main
// thread to call drainMainQueue() soon. It must not post to the main queue
// itself. An empty function removes the hook; once that call returns, the old
// hook is not running and will not be called again. Returns the old hook, so
// that a hook installed for a while can hand back to the one before it.
std::function<void()> setMainQueueWakeup(std::function<void()> wakeup);

} // namespace glyphora
