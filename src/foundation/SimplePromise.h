#pragma once
// A one-shot value for the main thread: pending until fulfilled, then its
// callbacks run once, in the order they were added. Copies share one
// promise, so a holder can tell whether the promise it kept is still the
// current one (operator== compares identity, not values). No locks: made,
// fulfilled and observed on one thread (the main queue).
//
// Unlike Promise<T>, nothing is posted to a queue: a callback added to a
// fulfilled promise runs at once, and fulfilling runs the callbacks in the
// caller's stack. The message panel waits on its fade-in with one; the drag
// contract waits on a drop target's answer.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

template <typename T = std::monostate>
class SimplePromise {
    struct State; // declared before Weak names it: Clang looks it up where Weak is declared

public:
    using Callback = std::function<void(const T&)>;

    // A pending promise.
    SimplePromise() : state_(std::make_shared<State>()) {}

    // One already fulfilled, without callbacks.
    static SimplePromise fulfilled(T value = T{})
    {
        SimplePromise promise;
        promise.state_->value.emplace(std::move(value));
        return promise;
    }

    bool isFulfilled() const { return state_->value.has_value(); }
    // Only once fulfilled.
    const T& value() const { return *state_->value; }

    // Sets the value, then runs the callbacks in the order they were added and
    // lets them go. A second fulfil is ignored: the first value stays.
    void fulfil(T value = T{}) const
    {
        if (state_->value)
            return;
        state_->value.emplace(std::move(value));
        auto callbacks = std::exchange(state_->callbacks, {});
        for (auto& callback : callbacks)
            callback(*state_->value);
    }

    // Pending: runs with the value once it is fulfilled. Fulfilled: runs now.
    void addCallback(Callback callback) const
    {
        if (state_->value) {
            callback(*state_->value);
            return;
        }
        state_->callbacks.push_back(std::move(callback));
    }

    friend bool operator==(const SimplePromise& a, const SimplePromise& b) { return a.state_ == b.state_; }

    // A reference that does not keep the promise alive: the work that is to
    // fulfil a promise holds one, so that fulfilling a promise nobody keeps
    // any more does nothing.
    class Weak {
    public:
        Weak() = default;
        explicit Weak(const SimplePromise& promise) : state_(promise.state_) {}
        bool expired() const { return state_.expired(); }
        void reset() { state_.reset(); }
        // Fulfils the promise if somebody still holds it.
        void fulfil(T value = T{}) const
        {
            if (auto state = state_.lock())
                SimplePromise(std::move(state)).fulfil(std::move(value));
        }

    private:
        std::weak_ptr<typename SimplePromise::State> state_;
    };

private:
    struct State {
        std::optional<T> value;
        std::vector<Callback> callbacks;
    };
    explicit SimplePromise(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

} // namespace glyphora
