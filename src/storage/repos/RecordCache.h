#pragma once
// The records a repository found by primary key, kept so that a key met again
// is not looked up again. A cached record that has since been deleted is
// noticed and looked up anew; the cached records of one lookup are checked
// together, in one query, unless they were seen stored in this same write
// with no object of their class deleted since (an import asks for the same
// few records once per face). Records the repository creates are not cached.
// A cache belongs to the thread of the database instance it is used with.

#include "storage/Database.h"

#include <cstdint>
#include <iterator>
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
    std::vector<std::optional<T>> find(Database& db, const std::vector<Key>& keys)
    {
        const std::uint64_t mark = db.deletionMark<T>();
        std::vector<ObjectKey> uncheckedKeys;
        for (const auto& key : keys)
            if (auto entry = entries_.find(key); entry != entries_.end() && !isCurrent(entry->second, mark))
                uncheckedKeys.push_back(entry->second.record.key);
        std::unordered_set<ObjectKey> stillStored;
        if (!uncheckedKeys.empty())
            for (const auto& record : db.objects<T>(uncheckedKeys))
                stillStored.insert(record.key);

        std::vector<std::optional<T>> found;
        found.reserve(keys.size());
        for (const auto& key : keys) {
            if (auto entry = entries_.find(key); entry != entries_.end()) {
                Entry& cached = entry->second;
                if (isCurrent(cached, mark) || stillStored.count(cached.record.key)) {
                    cached.mark = mark;
                    found.push_back(cached.record);
                    continue;
                }
            }
            auto stored = db.objectForPrimaryKey<T>(StoredValue(key));
            if (stored)
                entries_[key] = {*stored, mark};
            else
                entries_.erase(key);
            found.push_back(std::move(stored));
        }
        return found;
    }

    std::optional<T> find(Database& db, const Key& key) { return std::move(find(db, std::vector<Key>{key}).front()); }

    // The record of every key, made by `add` for the keys that have none: the
    // made records first, then the stored ones, each group in the order of
    // the keys. `add` takes the keys without a record, in order, and returns
    // one new record per key.
    template <typename Add>
    std::vector<T> findOrAdd(Database& db, const std::vector<Key>& keys, Add&& add)
    {
        auto records = find(db, keys);
        std::vector<T> found;
        std::vector<Key> missing;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (records[i])
                found.push_back(std::move(*records[i]));
            else
                missing.push_back(keys[i]);
        }
        if (missing.empty())
            return found;
        std::vector<T> made = add(missing);
        made.insert(made.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        return made;
    }

    // Replaces the cached copy of a record the repository changed.
    void update(const Key& key, const T& record)
    {
        if (auto entry = entries_.find(key); entry != entries_.end())
            entry->second.record = record;
    }

private:
    struct Entry {
        T record;
        std::uint64_t mark = 0; // the deletion mark under which the record was last seen stored
    };
    static bool isCurrent(const Entry& entry, std::uint64_t mark) { return mark != 0 && entry.mark == mark; }

    std::unordered_map<Key, Entry> entries_;
};

} // namespace glyphora
