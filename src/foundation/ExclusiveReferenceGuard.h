#pragma once
// A ReferenceCounter that is only reached under its mutex.

#include "foundation/Locks.h"
#include "foundation/ReferenceCounter.h"

#include <mutex>
#include <utility>

namespace glyphora {

template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class ExclusiveReferenceGuard {
public:
    using Counter = ReferenceCounter<Key, Hash, Equal>;

    ExclusiveReferenceGuard() = default;
    ExclusiveReferenceGuard(const ExclusiveReferenceGuard&) = delete;
    ExclusiveReferenceGuard& operator=(const ExclusiveReferenceGuard&) = delete;

    // Runs body with the counter while the lock is held. The body must not
    // call out to anything that could take this guard's lock again.
    template <typename F>
    auto withLock(F&& body) -> decltype(body(std::declval<Counter&>()))
    {
        std::lock_guard hold(lock_);
        return body(counter_);
    }

private:
    Counter counter_;
    MutexLock lock_;
};

} // namespace glyphora
