#pragma once
// Counts the holders of a key: the first holder creates the entry, the last
// one to let go removes it. Not thread-safe on its own; see
// ExclusiveReferenceGuard for the guarded form.

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace glyphora {

template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class ReferenceCounter {
public:
    // Adds one holder and returns the new count (1 for a first holder).
    int64_t incrementAccessCount(const Key& key) { return ++refs[key]; }

    // Removes one holder and returns the count that remains (0 once the entry
    // is gone). A key that is not held is left alone and gives -1.
    int64_t decrementAccessCount(const Key& key)
    {
        auto it = refs.find(key);
        if (it == refs.end() || it->second < 1)
            return -1;
        int64_t remaining = --it->second;
        if (remaining == 0)
            refs.erase(it);
        return remaining;
    }

    // The current number of holders of a key, 0 when it has no entry.
    int64_t count(const Key& key) const
    {
        auto it = refs.find(key);
        return it == refs.end() ? 0 : it->second;
    }

    std::unordered_map<Key, int64_t, Hash, Equal> refs;
};

} // namespace glyphora
