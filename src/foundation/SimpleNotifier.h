#pragma once
// The program's observer lists. A notifier holds its subscriptions weakly: a
// subscription lives exactly as long as the subscriber keeps the shared_ptr
// that subscribe() returned, and dropping it ends the subscription.
// Not thread-safe: a notifier is used from one thread at a time.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace glyphora {

// A box that points weakly at an object and never keeps it alive.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(const std::shared_ptr<T>& object) : value_(object) {}
    std::shared_ptr<T> value() const { return value_.lock(); }
    void setValue(const std::shared_ptr<T>& object) { value_ = object; }

private:
    std::weak_ptr<T> value_;
};

// The empty value, for notifiers whose changes carry no data.
struct Void {
    bool operator==(const Void&) const = default;
};

template <typename T>
class Subscription {
public:
    using Handler = std::function<void(const T&)>;
    explicit Subscription(Handler handler) : handler_(std::move(handler)) {}
    void operator()(const T& changes) const { handler_(changes); }

private:
    Handler handler_;
};

template <typename T>
class SimpleNotifier {
public:
    using SubscriptionPtr = std::shared_ptr<Subscription<T>>;

    // Prunes released subscriptions, then appends the new one at the end.
    [[nodiscard]] SubscriptionPtr subscribe(typename Subscription<T>::Handler callback)
    {
        subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                          [](const WeakRef<Subscription<T>>& box) { return !box.value(); }),
                           subscribers_.end());
        auto subscription = std::make_shared<Subscription<T>>(std::move(callback));
        subscribers_.emplace_back(subscription);
        return subscription;
    }

    // Calls every live subscription, oldest first, on the calling thread. The
    // list is taken as it stood when the call began: subscriptions added by a
    // handler wait for the next delivery, and one released before its turn is skipped.
    void notify(const T& changes = T()) const
    {
        const auto snapshot = subscribers_;
        for (const auto& box : snapshot) {
            if (auto subscription = box.value())
                (*subscription)(changes);
        }
    }

    // How many boxes the list holds, released ones included until the next subscribe().
    size_t boxCount() const { return subscribers_.size(); }

private:
    std::vector<WeakRef<Subscription<T>>> subscribers_;
};

} // namespace glyphora
