#pragma once
// The main thread and the draining of the main queue.
//
// Work posted to DispatchQueue::main() waits until the main thread drains the
// queue. The application lets the Qt event loop drain it (the wake-up hook
// schedules a drain); tests call drainMainQueue() as a pump.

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
// call began (work posted meanwhile waits for the next drain). Returns how
// many items ran. Must be called on the main thread: anywhere else it throws
// std::logic_error. An exception from an item passes to the caller; the items
// after it stay queued.
std::size_t drainMainQueue();

// Drains the main queue as work arrives until `until` returns true or the
// timeout has passed; returns the last answer of `until`, which is asked
// before the first drain, after every drain and every few milliseconds while
// the queue is empty.
bool drainMainQueue(const std::function<bool()>& until, std::chrono::milliseconds timeout);

// The hook is called on the posting thread when work is posted and no wake-up
// is outstanding since the last drain began; it should arrange for the main
// thread to call drainMainQueue() soon. It must not post to the main queue
// itself. An empty function removes the hook; once that call returns, the old
// hook is not running and will not be called again.
void setMainQueueWakeup(std::function<void()> wakeup);

} // namespace glyphora
