#pragma once
// A dedicated thread with its own event loop, for event sources that must not
// be serviced on the main thread. The delegate is told on that thread when the
// loop starts (attach sources now) and when it has stopped (detach them now).
//
// The loop waits in slices of `cancelInterval` seconds for the file
// descriptors registered with addSource(); a source's callback runs on the
// loop's thread. cancel() wakes the loop at once, and it ends after the slice
// or callback under way.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace glyphora {

class BackgroundRunLoopDelegate {
public:
    virtual ~BackgroundRunLoopDelegate() = default;
    // The loop of this thread is ready: attach sources now.
    virtual void runLoopDidStart() = 0;
    // The loop has ended: detach or close the sources now.
    virtual void runLoopDidStop() = 0;
};

class BackgroundRunLoop {
public:
    using SourceId = std::uint64_t;
    // Receives the poll(2) events that occurred (POLLIN, POLLHUP, ...).
    using SourceCallback = std::function<void(short revents)>;

    // The delegate is held weakly and may go away while the thread runs; it is
    // looked up at each of the two calls.
    explicit BackgroundRunLoop(std::weak_ptr<BackgroundRunLoopDelegate> delegate);
    // Cancels the loop and waits for its thread to end, unless called on it.
    ~BackgroundRunLoop();
    BackgroundRunLoop(const BackgroundRunLoop&) = delete;
    BackgroundRunLoop& operator=(const BackgroundRunLoop&) = delete;

    // Starts the thread. A run loop is started once: a second call throws
    // std::logic_error.
    void start();
    // Asks the loop to end; callable from any thread, before or after start().
    void cancel();
    bool isCancelled() const;

    // The longest wait of one slice; 10 seconds unless changed.
    std::chrono::duration<double> cancelInterval() const;
    void setCancelInterval(std::chrono::duration<double> interval);

    // Watches a file descriptor (owned by the caller) for the poll(2) events
    // given; callable from any thread, typically from runLoopDidStart(). A
    // source whose descriptor reports an error, a hang-up or an invalid
    // descriptor is given that event once and then removed. A negative
    // descriptor or a missing callback throws std::invalid_argument.
    SourceId addSource(int fd, short events, SourceCallback callback);
    // Stops watching. Called on the loop's thread (from a callback or the
    // delegate), no callback of the source runs afterwards; called from another
    // thread, a callback already under way or just about to start may still run.
    void removeSource(SourceId id);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace glyphora
