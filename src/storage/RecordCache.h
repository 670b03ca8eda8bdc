#pragma once
// The records a repository found by primary key, kept so that a key met again
// is not looked up again. A cached record that has since been deleted is
// noticed and looked up anew; the cached records of one lookup are checked
// together, in one query. Records the repository creates are not cached.
// A cache belongs to the thread of the database instance it is used with.

#include "storage/Database.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

template <StoredClass T, typename Key>
class RecordCache {
public:
    // The stored record of each key, in the order of the keys; none where no
    // record has the key.
    std::vector<std::optional<T>> find(Database& realm, const std::vector<Key>& keys)
    {
        std::vector<ObjectKey> cachedKeys;
        for (const auto& key : keys)
            if (auto entry = entries_.find(key); entry != entries_.end())
                cachedKeys.push_back(entry->second.key);
        std::unordered_set<ObjectKey> stillStored;
        if (!cachedKeys.empty())
            for (const auto& record : realm.objects<T>(cachedKeys))
                stillStored.insert(record.key);

        std::vector<std::optional<T>> found;
        found.reserve(keys.size());
        for (const auto& key : keys) {
            if (auto entry = entries_.find(key); entry != entries_.end() && stillStored.count(entry->second.key)) {
                found.push_back(entry->second);
                continue;
            }
            auto stored = realm.objectForPrimaryKey<T>(StoredValue(key));
            if (stored)
                entries_[key] = *stored;
            else
                entries_.erase(key);
            found.push_back(std::move(stored));
        }
        return found;
    }

    std::optional<T> find(Database& realm, const Key& key) { return std::move(find(realm, std::vector<Key>{key}).front()); }

    // Replaces the cached copy of a record the repository changed.
    void update(const Key& key, const T& record)
    {
        if (auto entry = entries_.find(key); entry != entries_.end())
            entry->second = record;
    }

private:
    std::unordered_map<Key, T> entries_;
};

} // namespace glyphora
