#pragma once
// A one-shot value with callbacks: pending until fulfil() gives it its value,
// then fulfilled for good. Callbacks added while it is pending run at the
// fulfilment, in the order they were added; a second fulfilment is ignored.
// Callbacks run on the fulfilling thread; a promise is used on one thread
// (the main thread wherever the views use it). Nothing here locks.
//
// A promise is shared: the work that fulfils it holds it weakly through
// fulfiller(), so that fulfilling a promise nobody keeps any more does
// nothing.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace glyphora {

template <typename T>
class SimplePromise {
public:
    using Callback = std::function<void(const T&)>;

    static std::shared_ptr<SimplePromise> pending() { return std::shared_ptr<SimplePromise>(new SimplePromise()); }
    static std::shared_ptr<SimplePromise> fulfilled(T value)
    {
        auto promise = pending();
        promise->value_ = std::move(value);
        return promise;
    }

    bool isPending() const { return !value_.has_value(); }
    const std::optional<T>& value() const { return value_; }

    // Runs the callback at the fulfilment. Once fulfilled, callbacks are not
    // kept: the caller reads value() instead.
    void addCallback(Callback callback)
    {
        if (isPending())
            callbacks_.push_back(std::move(callback));
    }

    void fulfil(T value)
    {
        if (!isPending())
            return;
        value_ = std::move(value);
        // A callback may add callbacks or drop the last owner of the promise.
        const std::vector<Callback> callbacks = std::move(callbacks_);
        callbacks_.clear();
        const T fulfilledValue = *value_;
        for (const Callback& callback : callbacks)
            callback(fulfilledValue);
    }

    // A function that fulfils the promise while somebody else still holds it,
    // and does nothing after.
    static std::function<void(T)> fulfiller(const std::shared_ptr<SimplePromise>& promise)
    {
        return [weak = std::weak_ptr<SimplePromise>(promise)](T value) {
            if (auto strong = weak.lock())
                strong->fulfil(std::move(value));
        };
    }

private:
    SimplePromise() = default;

    std::optional<T> value_;
    std::vector<Callback> callbacks_;
};

} // namespace glyphora
