#pragma once
// The partition of a live result set into groups of elements sharing a key
// (fonts into families), and the translation of the set's changes, given in
// element positions, into changes of group rows.
//
// Groups are ordered by the position of their first element in the set; each
// holds its elements in set order and is never empty. A group's row therefore
// follows its first element: when that changes, the row is reported deleted at
// its old place and inserted at its new one. A group that gains or loses
// another element is reported modified. The reported change keeps the
// CollectionChange contract: ascending lists, deletions and modifications as
// rows before the change, insertions as rows after it, and no row both
// deleted and modified.
//
// Used by one thread at a time: the family list builds its first groups on a
// worker and hands them to the main thread, which follows the set from there.

#include "storage/CollectionChange.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyphora {

template <typename Element>
class Grouper {
public:
    using Index = CollectionChange::Index;
    using KeyOf = std::function<std::string(const Element&)>;
    // The element at a position of the set, and the set's size.
    struct Source {
        std::function<Element(std::size_t)> at;
        std::size_t count;
    };

    struct GroupPath {
        std::size_t group;
        std::size_t item;
        bool operator==(const GroupPath&) const = default;
    };

    explicit Grouper(KeyOf keyOf) : keyOf_(std::move(keyOf)) {}

    const std::vector<std::vector<Element>>& groups() const { return groups_; }
    const std::vector<GroupPath>& mapping() const { return mapping_; }
    std::optional<std::size_t> groupIndex(const std::string& key) const
    {
        auto found = groupMap_.find(key);
        return found == groupMap_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    }

    void rebuild(const Source& source)
    {
        regroup(source.count, source.at);
    }
    // rebuild() from the set's elements themselves, taken over: each moves
    // once, into a group made to its size. Moved one by one into groups
    // that grow, a large set's records were moved several times each.
    void rebuild(std::vector<Element> elements)
    {
        rebuildTaking(elements.size(), [&](std::size_t position) -> Element& { return elements[position]; });
    }
    // rebuild() from elements that `at` lends, each at one position only,
    // moved out of it into its group.
    template <typename At>
    void rebuildTaking(std::size_t count, At&& at)
    {
        rebuildTaking(count, at, [&](std::size_t position) { return keyOf_(at(position)); });
    }
    // Runs a function for each part, 0 up to the count, at once.
    using PartsRunner = std::function<void(std::size_t parts, const std::function<void(std::size_t part)>& each)>;
    // rebuildTaking() with each element's key given by `keyAt` (made
    // beforehand, elsewhere), its elements moved into their groups in
    // `parts` parts at once by `runParts`, each part filling groups of its own.
    template <typename At, typename KeyAt>
    void rebuildTaking(std::size_t count, At&& at, KeyAt&& keyAt, const PartsRunner& runParts = {},
                       std::size_t parts = 1)
    {
        clear();
        mapping_.reserve(count);
        std::vector<std::size_t> sizes;
        for (std::size_t position = 0; position < count; ++position) {
            decltype(auto) key = keyAt(position);
            auto found = groupMap_.find(key);
            if (found == groupMap_.end()) {
                found = groupMap_.emplace(key, keys_.size()).first;
                keys_.emplace_back(key);
                sizes.push_back(0);
            }
            mapping_.push_back({found->second, sizes[found->second]++});
        }
        groups_.resize(keys_.size());
        const std::size_t groups = groups_.size();
        if (!runParts || parts < 2 || groups < parts) {
            for (std::size_t group = 0; group < groups; ++group)
                groups_[group].reserve(sizes[group]);
            for (std::size_t position = 0; position < count; ++position)
                groups_[mapping_[position].group].push_back(std::move(at(position)));
            return;
        }
        // Each part makes a range of groups and moves their elements in, in
        // set order: the groups' memory, first touched, is most of the time.
        runParts(parts, [&](std::size_t part) {
            const std::size_t from = groups * part / parts, to = groups * (part + 1) / parts;
            for (std::size_t group = from; group < to; ++group)
                groups_[group].reserve(sizes[group]);
            for (std::size_t position = 0; position < count; ++position)
                if (const std::size_t group = mapping_[position].group; group >= from && group < to)
                    groups_[group].push_back(std::move(at(position)));
        });
    }

    // Deletions and modifications are positions before the change, insertions
    // positions after it (both ascending); `source` is the set after the change.
    // Only the inserted and modified elements are read from the source: the
    // others are the copies the groups hold already.
    CollectionChange::Update apply(const Source& source, const std::vector<Index>& deletions,
                                   const std::vector<Index>& insertions, const std::vector<Index>& modifications)
    {
        std::set<std::size_t> deleted, inserted, modified;
        std::set<std::string> reinserted;
        // Fresh copies of the modified elements that change group, by old position.
        std::unordered_map<std::size_t, Element> moved;
        bool regrouping = !deletions.empty() || !insertions.empty();

        for (auto m : modifications) {
            const auto now = static_cast<std::size_t>(translatedIndex(m, deletions, insertions));
            Element element = source.at(now);
            const std::string key = keyOf_(element);
            const GroupPath old = mapping_[static_cast<std::size_t>(m)];
            const auto target = groupIndex(key);
            if (target == old.group) {
                // Groups hold copies: keep the member current.
                groups_[old.group][old.item] = std::move(element);
                modified.insert(old.group);
                continue;
            }
            // The element moved to another group.
            if (old.item != 0) {
                modified.insert(old.group);
            } else {
                deleted.insert(old.group);
                reinserted.insert(keys_[old.group]);
            }
            if (target)
                deleted.insert(*target);
            reinserted.insert(key);
            moved.emplace(static_cast<std::size_t>(m), std::move(element));
            regrouping = true;
        }

        if (regrouping) {
            std::vector<Element> next = nextElements(source, deletions, insertions, moved);
            const auto oldMapping = std::move(mapping_);
            const auto oldMap = std::move(groupMap_);
            const auto oldKeys = std::move(keys_);
            if (next.size() == source.count)
                regroup(next.size(), [&](std::size_t position) { return std::move(next[position]); });
            else
                rebuild(source); // the change does not match the set: read it all again

            for (const auto& key : reinserted)
                if (auto group = groupIndex(key))
                    inserted.insert(*group);
            for (auto p : insertions) {
                const GroupPath now = mapping_[static_cast<std::size_t>(p)];
                auto old = oldMap.find(keys_[now.group]);
                if (old == oldMap.end()) {
                    inserted.insert(now.group);
                } else if (now.item != 0) {
                    modified.insert(old->second);
                } else {
                    deleted.insert(old->second);
                    inserted.insert(now.group);
                }
            }
            for (auto d : deletions) {
                const GroupPath old = oldMapping[static_cast<std::size_t>(d)];
                if (old.item != 0) {
                    modified.insert(old.group);
                } else {
                    deleted.insert(old.group);
                    if (auto group = groupIndex(oldKeys[old.group]))
                        inserted.insert(*group);
                }
            }
        }

        for (auto row : deleted)
            modified.erase(row);
        auto list = [](const std::set<std::size_t>& rows) {
            return std::vector<Index>(rows.begin(), rows.end());
        };
        return {list(deleted), list(inserted), list(modified)};
    }

private:
    // The set after a change, in order: the inserted elements read from the
    // source, the others taken (moved) from the groups or from `moved`. Fewer
    // elements than the source holds when the change does not fit the groups.
    std::vector<Element> nextElements(const Source& source, const std::vector<Index>& deletions,
                                      const std::vector<Index>& insertions,
                                      std::unordered_map<std::size_t, Element>& moved)
    {
        std::vector<Element> next;
        next.reserve(source.count);
        std::size_t old = 0, d = 0, i = 0;
        for (std::size_t position = 0; position < source.count; ++position) {
            if (i < insertions.size() && static_cast<std::size_t>(insertions[i]) == position) {
                next.push_back(source.at(position));
                ++i;
                continue;
            }
            while (d < deletions.size() && static_cast<std::size_t>(deletions[d]) == old) {
                ++d;
                ++old;
            }
            if (old >= mapping_.size())
                return {};
            if (auto fresh = moved.find(old); fresh != moved.end()) {
                next.push_back(std::move(fresh->second));
            } else {
                const GroupPath path = mapping_[old];
                next.push_back(std::move(groups_[path.group][path.item]));
            }
            ++old;
        }
        while (d < deletions.size() && static_cast<std::size_t>(deletions[d]) == old) {
            ++d;
            ++old;
        }
        if (old != mapping_.size())
            return {};
        return next;
    }

    // Groups the elements at positions 0 ..< count, each read once, in order.
    template <typename At>
    void regroup(std::size_t count, At&& at)
    {
        clear();
        mapping_.reserve(count);
        for (std::size_t position = 0; position < count; ++position) {
            Element element = at(position);
            std::string key = keyOf_(element);
            auto [found, isNew] = groupMap_.try_emplace(key, groups_.size());
            const std::size_t group = found->second;
            if (isNew) {
                groups_.emplace_back();
                keys_.push_back(std::move(key));
            }
            mapping_.push_back({group, groups_[group].size()});
            groups_[group].push_back(std::move(element));
        }
    }

    void clear()
    {
        groups_.clear();
        mapping_.clear();
        groupMap_.clear();
        keys_.clear();
    }

private:
    KeyOf keyOf_;
    std::vector<std::vector<Element>> groups_;
    std::vector<GroupPath> mapping_;
    std::unordered_map<std::string, std::size_t> groupMap_;
    // The key of each group, by row.
    std::vector<std::string> keys_;
};

} // namespace glyphora
