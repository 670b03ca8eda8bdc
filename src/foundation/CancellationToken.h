#pragma once
// Cancellation tokens: the starter of a long or asynchronous piece of work
// keeps the cancelling side (CancelableToken), the worker reads the flag
// through the reading side (CancellationToken) at its own checkpoints.
// Cancelling never interrupts anything; it sets the flag, and a handling token
// also runs its handler. Tokens are shared through std::shared_ptr.
//
// The flag is written and read on different threads, so it is atomic.

#include <atomic>
#include <functional>
#include <utility>

namespace glyphora {

class CancellationToken {
public:
    virtual ~CancellationToken() = default;
    virtual bool isCancelled() const = 0;
};

class CancelableToken {
public:
    virtual ~CancelableToken() = default;
    virtual void cancel() = 0;
};

class SimpleCancellationToken : public CancellationToken, public CancelableToken {
public:
    bool isCancelled() const override { return cancelled_.load(std::memory_order_acquire); }
    void setCancelled(bool cancelled) { cancelled_.store(cancelled, std::memory_order_release); }
    void cancel() override { setCancelled(true); }

private:
    std::atomic<bool> cancelled_{false};
};

// A token that carries a value for its whole life.
template <typename T>
class ValueCancellationToken : public CancellationToken, public CancelableToken {
public:
    explicit ValueCancellationToken(T value) : value(std::move(value)) {}

    bool isCancelled() const override { return cancelled_.load(std::memory_order_acquire); }
    void setCancelled(bool cancelled) { cancelled_.store(cancelled, std::memory_order_release); }
    void cancel() override { setCancelled(true); }

    const T value;

private:
    std::atomic<bool> cancelled_{false};
};

// cancel() sets the flag and then calls the handler on the calling thread, on
// every call. Releasing the token without cancel() never calls the handler; it
// only releases the handler and what it captured.
class HandlingCancellationToken : public CancellationToken, public CancelableToken {
public:
    explicit HandlingCancellationToken(std::function<void()> handler) : handler_(std::move(handler)) {}

    bool isCancelled() const override { return cancelled_.load(std::memory_order_acquire); }
    void setCancelled(bool cancelled) { cancelled_.store(cancelled, std::memory_order_release); }
    void cancel() override
    {
        setCancelled(true);
        if (handler_)
            handler_();
    }

private:
    std::atomic<bool> cancelled_{false};
    const std::function<void()> handler_;
};

} // namespace glyphora
