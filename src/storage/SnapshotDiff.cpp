#include "storage/SnapshotDiff.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace glyphora {

namespace {

using Index = CollectionChange::Index;

// Marks the members of one longest strictly increasing subsequence of values.
std::vector<bool> longestIncreasingRun(const std::vector<std::size_t>& values)
{
    std::vector<std::size_t> tails;                       // positions in values ending each run length
    std::vector<std::size_t> previous(values.size(), 0);  // the position before each one in its run
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](std::size_t position, std::size_t value) { return values[position] < value; });
        if (it != tails.begin())
            previous[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> member(values.size(), false);
    if (tails.empty())
        return member;
    std::size_t position = tails.back();
    for (std::size_t length = tails.size(); length > 0; --length) {
        member[position] = true;
        position = previous[position];
    }
    return member;
}

constexpr std::size_t absent = std::size_t(-1);

// Where each key of the old middle stands, when no key is there twice. Keys
// numbered close together, as a list's view numbers its rows, are found in
// a table by key; others by their hash.
struct DensePositions {
    ObjectKey low;
    std::vector<std::size_t> at;
    DensePositions(ObjectKey from, std::uint64_t span) : low(from), at(std::size_t(span) + 1, absent) {}
    bool put(ObjectKey key, std::size_t position)
    {
        std::size_t& slot = at[std::size_t(std::uint64_t(key) - std::uint64_t(low))];
        if (slot != absent)
            return false;
        slot = position;
        return true;
    }
    std::size_t find(ObjectKey key) const
    {
        const std::uint64_t offset = std::uint64_t(key) - std::uint64_t(low);
        return key < low || offset >= at.size() ? absent : at[std::size_t(offset)];
    }
};

struct HashedPositions {
    std::unordered_map<ObjectKey, std::size_t> at;
    explicit HashedPositions(std::size_t count) { at.reserve(count); }
    bool put(ObjectKey key, std::size_t position) { return at.emplace(key, position).second; }
    std::size_t find(ObjectKey key) const
    {
        const auto found = at.find(key);
        return found == at.end() ? absent : found->second;
    }
};

struct Occurrence {
    ObjectKey key;
    std::size_t count;
    bool operator==(const Occurrence&) const = default;
};

struct OccurrenceHash {
    std::size_t operator()(const Occurrence& occurrence) const noexcept
    {
        return std::hash<ObjectKey>()(occurrence.key) * 31 + occurrence.count;
    }
};

} // namespace

CollectionChange::Update diffSnapshots(const std::vector<ObjectKey>& before, const std::vector<ObjectKey>& after,
                                       const std::unordered_set<ObjectKey>& modified)
{
    CollectionChange::Update update;
    auto reportModified = [&](std::size_t oldPosition) {
        if (!modified.empty() && modified.count(before[oldPosition]))
            update.modifications.push_back(static_cast<Index>(oldPosition));
    };

    // Most changes touch a few elements: what both share at the start and at
    // the end stays in place and needs no lookup.
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::size_t beforeEnd = before.size() - suffix, afterEnd = after.size() - suffix;

    // One element moved: the middle is the other elements shifted by one,
    // which a comparison finds without any lookup.
    const std::size_t beforeLength = beforeEnd - prefix, afterLength = afterEnd - prefix;
    std::vector<std::size_t> matchedOld;   // old positions of surviving elements, in new order
    std::vector<std::size_t> matchedNew;   // their new positions
    if (beforeLength == afterLength && beforeLength >= 2) {
        auto same = [&](std::size_t oldFrom, std::size_t newFrom, std::size_t length) {
            return std::equal(before.begin() + static_cast<std::ptrdiff_t>(oldFrom),
                              before.begin() + static_cast<std::ptrdiff_t>(oldFrom + length),
                              after.begin() + static_cast<std::ptrdiff_t>(newFrom));
        };
        const std::size_t last = prefix + beforeLength - 1;
        std::optional<std::pair<std::size_t, std::size_t>> move; // from, to
        if (before[prefix] == after[last] && same(prefix + 1, prefix, beforeLength - 1))
            move = {prefix, last}; // the first element went to the end of the middle
        else if (before[last] == after[prefix] && same(prefix, prefix + 1, beforeLength - 1))
            move = {last, prefix}; // the last element came to its start
        if (move) {
            update.deletions.push_back(static_cast<Index>(move->first));
            update.insertions.push_back(static_cast<Index>(move->second));
            if (!modified.empty())
                for (std::size_t i = 0; i < before.size(); ++i)
                    if (i != move->first)
                        reportModified(i);
            std::sort(update.modifications.begin(), update.modifications.end());
            return update;
        }
    }

    // The middle: match elements by (key, occurrence) within it; the shared
    // ends hold the same occurrences on both sides, so counting starts afresh.
    // Without duplicates (every query result) the key alone is the element.
    std::vector<bool> oldMatched(beforeLength, false);
    bool duplicates = false;
    auto matchOnce = [&](auto& oldPositions) {
        for (std::size_t i = prefix; i < beforeEnd && !duplicates; ++i)
            duplicates = !oldPositions.put(before[i], i);
        if (duplicates)
            return;
        for (std::size_t j = prefix; j < afterEnd; ++j) {
            const std::size_t found = oldPositions.find(after[j]);
            if (found == absent || oldMatched[found - prefix]) {
                if (found != absent) {
                    duplicates = true; // a key twice in the new snapshot
                    return;
                }
                update.insertions.push_back(static_cast<Index>(j));
                continue;
            }
            oldMatched[found - prefix] = true;
            matchedOld.push_back(found);
            matchedNew.push_back(j);
        }
    };
    if (beforeLength > 0) {
        const auto [low, high] = std::minmax_element(before.begin() + static_cast<std::ptrdiff_t>(prefix),
                                                     before.begin() + static_cast<std::ptrdiff_t>(beforeEnd));
        const std::uint64_t span = std::uint64_t(*high) - std::uint64_t(*low);
        if (span <= 4 * std::uint64_t(beforeLength) + 4096) {
            DensePositions oldPositions(*low, span);
            matchOnce(oldPositions);
        } else {
            HashedPositions oldPositions(beforeLength);
            matchOnce(oldPositions);
        }
    } else {
        for (std::size_t j = prefix; j < afterEnd; ++j)
            update.insertions.push_back(static_cast<Index>(j));
    }
    if (duplicates) {
        update.insertions.clear();
        matchedOld.clear();
        matchedNew.clear();
        std::fill(oldMatched.begin(), oldMatched.end(), false);
        std::unordered_map<Occurrence, std::size_t, OccurrenceHash> oldPositions;
        {
            std::unordered_map<ObjectKey, std::size_t> seen;
            oldPositions.reserve(beforeLength);
            for (std::size_t i = prefix; i < beforeEnd; ++i)
                oldPositions.emplace(Occurrence{before[i], seen[before[i]]++}, i);
        }
        std::unordered_map<ObjectKey, std::size_t> seen;
        for (std::size_t j = prefix; j < afterEnd; ++j) {
            auto found = oldPositions.find(Occurrence{after[j], seen[after[j]]++});
            if (found == oldPositions.end()) {
                update.insertions.push_back(static_cast<Index>(j));
                continue;
            }
            oldMatched[found->second - prefix] = true;
            matchedOld.push_back(found->second);
            matchedNew.push_back(j);
        }
    }
    for (std::size_t i = prefix; i < beforeEnd; ++i)
        if (!oldMatched[i - prefix])
            update.deletions.push_back(static_cast<Index>(i));

    const std::vector<bool> stays = longestIncreasingRun(matchedOld);
    for (std::size_t n = 0; n < matchedOld.size(); ++n) {
        if (stays[n]) {
            reportModified(matchedOld[n]);
        } else {
            update.deletions.push_back(static_cast<Index>(matchedOld[n]));
            update.insertions.push_back(static_cast<Index>(matchedNew[n]));
        }
    }
    if (!modified.empty()) {
        for (std::size_t i = 0; i < prefix; ++i)
            reportModified(i);
        for (std::size_t i = beforeEnd; i < before.size(); ++i)
            reportModified(i);
    }
    std::sort(update.deletions.begin(), update.deletions.end());
    std::sort(update.insertions.begin(), update.insertions.end());
    std::sort(update.modifications.begin(), update.modifications.end());
    return update;
}

} // namespace glyphora
