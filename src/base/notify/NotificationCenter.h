#pragma once
// The notification centre: named notifications with an optional sender and a
// small user-info map, delivered synchronously on the posting thread to every
// observer of the name (and of the sender, when an observer named one).
//
// An observer lives as long as the token addObserver() returned: destroying
// the token removes it. Thread-safe; a handler may post, add observers or drop
// tokens (its own included) while it is being delivered to. A token dropped on
// one thread while another thread is already delivering to its observer does
// not wait for that delivery: the handler may be running at that moment, but
// no delivery starts after the drop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

using NotificationValue = std::variant<std::string, std::int64_t, double, bool, std::vector<std::string>>;
using UserInfo = std::map<std::string, NotificationValue>;

struct Notification {
    std::string name;
    const void* sender = nullptr; // identity only, never dereferenced
    UserInfo userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // Removes its observer when destroyed (or when remove() is called).
    class ObserverToken {
    public:
        ObserverToken(const ObserverToken&) = delete;
        ObserverToken& operator=(const ObserverToken&) = delete;
        ~ObserverToken() { remove(); }
        void remove();

    private:
        friend class NotificationCenter;
        struct Entry;
        explicit ObserverToken(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::shared_ptr<Entry> entry_;
    };
    using Token = std::shared_ptr<ObserverToken>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();
    // For tests: removes every observer of the process-wide centre; their
    // tokens stay safe to destroy.
    static void resetDefaultCenter();

    // Observes notifications of the name, from the sender only when one is
    // given. An empty name throws std::invalid_argument.
    [[nodiscard]] Token addObserver(const std::string& name, const void* sender, Handler handler);

    // Delivers to the observers registered when the call began, oldest first,
    // on the calling thread; returns when all have run. An exception from a
    // handler passes to the poster and the remaining observers are skipped.
    // An empty name throws std::invalid_argument.
    void post(const std::string& name, const void* sender = nullptr, UserInfo userInfo = {});

    // Removes every observer.
    void removeAllObservers();

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

} // namespace glyphora
