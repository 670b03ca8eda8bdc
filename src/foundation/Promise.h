#pragma once
// The outcome of work that finishes later: fulfilled once with a value or
// rejected once with an exception; whatever comes after the first outcome is
// ignored. Handlers run on the queue they name, also when they are added
// after the outcome is known. Adding a handler gives a promise of the same
// outcome, so every caller down a chain sees the outcome of the work itself:
// a rejection handler never turns a rejection into a success.
//
//     Promise<int>::async(queue, [] { return work(); })
//         .then(DispatchQueue::main(), [](const int& value) { show(value); })
//         .catchError(DispatchQueue::main(), [](std::exception_ptr error) { report(error); });

#include "foundation/SimpleNotifier.h"
#include "base/dispatch/DispatchQueue.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

template <typename T>
class Promise {
    static_assert(!std::is_void_v<T>, "a promise of nothing is Promise<Void>");

public:
    using Value = T;
    using Outcome = std::variant<T, std::exception_ptr>;

    // A pending promise; settle it with fulfil() or reject().
    Promise() : state_(std::make_shared<State>()) {}

    static Promise fulfilled(T value)
    {
        Promise promise;
        promise.fulfil(std::move(value));
        return promise;
    }
    static Promise rejected(std::exception_ptr error)
    {
        Promise promise;
        promise.reject(std::move(error));
        return promise;
    }
    template <typename E>
    static Promise rejected(E error)
    {
        return rejected(std::make_exception_ptr(std::move(error)));
    }

    // Runs the work on the queue; its value fulfils the promise, what it
    // throws rejects it.
    template <typename Work>
    static Promise async(const DispatchQueue& queue, Work work)
    {
        Promise promise;
        queue.async([promise, work = std::move(work)]() mutable {
            try {
                promise.fulfil(work());
            } catch (...) {
                promise.reject(std::current_exception());
            }
        });
        return promise;
    }

    // The first outcome counts; later calls do nothing.
    void fulfil(T value) const { settle(Outcome(std::in_place_index<0>, std::move(value))); }
    void reject(std::exception_ptr error) const { settle(Outcome(std::in_place_index<1>, std::move(error))); }

    // Both handlers run on the queue; the result settles after the handler ran.
    Promise then(const DispatchQueue& queue, std::function<void(const T&)> onFulfilled,
                 std::function<void(std::exception_ptr)> onRejected = nullptr) const
    {
        Promise next;
        whenSettled(queue, [next, onFulfilled = std::move(onFulfilled),
                            onRejected = std::move(onRejected)](const Outcome& outcome) {
            if (outcome.index() == 0) {
                if (onFulfilled)
                    onFulfilled(std::get<0>(outcome));
            } else if (onRejected) {
                onRejected(std::get<1>(outcome));
            }
            next.settle(outcome);
        });
        return next;
    }
    Promise catchError(const DispatchQueue& queue, std::function<void(std::exception_ptr)> onRejected) const
    {
        return then(queue, nullptr, std::move(onRejected));
    }
    Promise always(const DispatchQueue& queue, std::function<void()> handler) const
    {
        Promise next;
        whenSettled(queue, [next, handler = std::move(handler)](const Outcome& outcome) {
            handler();
            next.settle(outcome);
        });
        return next;
    }

    // Continues with more work that gives its own promise; a rejection skips
    // the work and passes on.
    template <typename U>
    Promise<U> flatMap(const DispatchQueue& queue, std::function<Promise<U>(const T&)> next) const
    {
        Promise<U> result;
        whenSettled(queue, [result, next = std::move(next)](const Outcome& outcome) {
            if (outcome.index() == 1) {
                result.reject(std::get<1>(outcome));
                return;
            }
            try {
                next(std::get<0>(outcome)).whenSettled(DispatchQueue::global(), [result](const auto& inner) {
                    if (inner.index() == 0)
                        result.fulfil(std::get<0>(inner));
                    else
                        result.reject(std::get<1>(inner));
                });
            } catch (...) {
                result.reject(std::current_exception());
            }
        });
        return result;
    }

    // Calls the handler on the queue with the outcome once it is known.
    void whenSettled(const DispatchQueue& queue, std::function<void(const Outcome&)> handler) const
    {
        auto run = [queue, handler = std::move(handler), state = state_]() {
            queue.async([handler, state] { handler(*state->outcome); });
        };
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->outcome) {
                state_->waiters.push_back(std::move(run));
                return;
            }
        }
        run();
    }

    // --- Reading the outcome (for callers that waited for it, and tests)
    bool isSettled() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->outcome.has_value();
    }
    bool isFulfilled() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->outcome && state_->outcome->index() == 0;
    }
    bool isRejected() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->outcome && state_->outcome->index() == 1;
    }
    // The value; rethrows the rejection. Only once settled.
    T value() const
    {
        std::lock_guard lock(state_->mutex);
        if (state_->outcome->index() == 1)
            std::rethrow_exception(std::get<1>(*state_->outcome));
        return std::get<0>(*state_->outcome);
    }
    std::exception_ptr error() const
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->outcome || state_->outcome->index() == 0)
            return nullptr;
        return std::get<1>(*state_->outcome);
    }

private:
    template <typename>
    friend class Promise;

    struct State {
        std::mutex mutex;
        std::optional<Outcome> outcome;
        std::vector<std::function<void()>> waiters;
    };

    void settle(Outcome outcome) const
    {
        std::vector<std::function<void()>> waiters;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->outcome)
                return;
            state_->outcome.emplace(std::move(outcome));
            waiters.swap(state_->waiters);
        }
        for (auto& waiter : waiters)
            waiter();
    }

    std::shared_ptr<State> state_;
};

} // namespace glyphora
