#pragma once
// The listener table of a progress (Progression, CombinedProgression): each
// listener under a key of its own, notified in registration order. Main
// thread only, like the progresses that keep it.

#include "foundation/ProgressObservable.h"

#include <cstdint>
#include <map>
#include <vector>

namespace glyphora {

class ProgressListeners {
public:
    using Listener = ProgressObservable::Listener;

    // The key that remove() takes.
    std::uint64_t add(Listener listener)
    {
        const std::uint64_t key = nextKey_++;
        listeners_.emplace(key, std::move(listener));
        return key;
    }

    // Nothing happens for a key already removed.
    void remove(std::uint64_t key) { listeners_.erase(key); }

    // One notification pass: every listener registered when the pass begins
    // hears the fraction, computed anew for each call. Listeners added or
    // removed during the pass change the next pass only.
    template <typename Fraction>
    void notify(const Fraction& fraction) const
    {
        std::vector<Listener> snapshot;
        snapshot.reserve(listeners_.size());
        for (const auto& [key, listener] : listeners_)
            snapshot.push_back(listener);
        for (const auto& listener : snapshot)
            listener(fraction());
    }

private:
    std::map<std::uint64_t, Listener> listeners_;
    std::uint64_t nextKey_ = 0;
};

} // namespace glyphora
