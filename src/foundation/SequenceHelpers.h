#pragma once
// Operations over sequences used across the program: de-duplication, splitting
// by a predicate or a key, grouping, the first k in order, and the three-way
// answer whether all, some or none of a list match. Each keeps the input order
// unless it says otherwise.

#include "foundation/Match.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace glyphora {

template <typename T>
struct Separated {
    std::vector<T> included;
    std::vector<T> excluded;
};

template <typename T>
struct Extracted {
    std::vector<T> uniques;
    std::vector<T> duplicates;
};

template <std::ranges::input_range R>
using ElementOf = std::ranges::range_value_t<R>;

// The elements without repeats; the first occurrence of each value stays.
template <std::ranges::input_range R>
std::vector<ElementOf<R>> unique(R&& elements)
{
    std::unordered_set<ElementOf<R>> seen;
    std::vector<ElementOf<R>> result;
    for (auto&& element : elements) {
        if (seen.insert(element).second)
            result.push_back(element);
    }
    return result;
}

// As unique(), with elements repeating when `key` gives equal keys.
template <std::ranges::input_range R, typename Key>
std::vector<ElementOf<R>> uniqueOn(R&& elements, Key&& key)
{
    using K = std::decay_t<std::invoke_result_t<Key&, const ElementOf<R>&>>;
    std::unordered_set<K> seen;
    std::vector<ElementOf<R>> result;
    for (auto&& element : elements) {
        if (seen.insert(std::invoke(key, element)).second)
            result.push_back(element);
    }
    return result;
}

// The elements for which `predicate` holds, then the others; the predicate
// is asked once per element, in order.
template <std::ranges::input_range R, typename Predicate>
Separated<ElementOf<R>> separated(R&& elements, Predicate&& predicate)
{
    Separated<ElementOf<R>> result;
    for (auto&& element : elements) {
        if (std::invoke(predicate, element))
            result.included.push_back(element);
        else
            result.excluded.push_back(element);
    }
    return result;
}

// The first element of each key, then every later element whose key was seen.
template <std::ranges::input_range R, typename Key>
Extracted<ElementOf<R>> extractUniques(R&& elements, Key&& key)
{
    using K = std::decay_t<std::invoke_result_t<Key&, const ElementOf<R>&>>;
    std::unordered_set<K> seen;
    Extracted<ElementOf<R>> result;
    for (auto&& element : elements) {
        if (seen.insert(std::invoke(key, element)).second)
            result.uniques.push_back(element);
        else
            result.duplicates.push_back(element);
    }
    return result;
}

// `keys` gives each element a collection of keys. An element is unique when
// none of its keys was claimed before, and then claims all of them; otherwise
// it is a duplicate and claims nothing. An element without keys is unique.
template <std::ranges::input_range R, typename Keys>
Extracted<ElementOf<R>> extractMultiUniques(R&& elements, Keys&& keys)
{
    using KeyList = std::decay_t<std::invoke_result_t<Keys&, const ElementOf<R>&>>;
    using K = std::ranges::range_value_t<KeyList>;
    std::unordered_set<K> claimed;
    Extracted<ElementOf<R>> result;
    for (auto&& element : elements) {
        const KeyList elementKeys = std::invoke(keys, element);
        const bool free = std::ranges::none_of(elementKeys, [&](const K& k) { return claimed.contains(k); });
        if (free) {
            claimed.insert(std::ranges::begin(elementKeys), std::ranges::end(elementKeys));
            result.uniques.push_back(element);
        } else {
            result.duplicates.push_back(element);
        }
    }
    return result;
}

// One element per key, chosen by `prefer(candidate, kept)`: when it answers
// true the candidate replaces the kept element, which becomes a duplicate.
// The uniques come in the order in which their keys first appeared; the
// duplicates in the order in which they were set aside.
template <std::ranges::input_range R, typename Key, typename Prefer>
Extracted<ElementOf<R>> extractUniques(R&& elements, Key&& key, Prefer&& prefer)
{
    using T = ElementOf<R>;
    using K = std::decay_t<std::invoke_result_t<Key&, const T&>>;
    std::unordered_map<K, std::size_t> slots;
    Extracted<T> result;
    for (auto&& element : elements) {
        auto [slot, inserted] = slots.try_emplace(std::invoke(key, element), result.uniques.size());
        if (inserted) {
            result.uniques.push_back(element);
        } else if (std::invoke(prefer, std::as_const(element), std::as_const(result.uniques[slot->second]))) {
            result.duplicates.push_back(std::move(result.uniques[slot->second]));
            result.uniques[slot->second] = element;
        } else {
            result.duplicates.push_back(element);
        }
    }
    return result;
}

// One group per key, in the order in which the keys first appear; each group
// keeps its elements in input order.
template <std::ranges::input_range R, typename Key>
std::vector<std::vector<ElementOf<R>>> grouped(R&& elements, Key&& key)
{
    using K = std::decay_t<std::invoke_result_t<Key&, const ElementOf<R>&>>;
    std::unordered_map<K, std::size_t> groupOfKey;
    std::vector<std::vector<ElementOf<R>>> groups;
    for (auto&& element : elements) {
        auto [slot, inserted] = groupOfKey.try_emplace(std::invoke(key, element), groups.size());
        if (inserted)
            groups.emplace_back();
        groups[slot->second].push_back(element);
    }
    return groups;
}

// Each key maps to the last element with that key.
template <std::ranges::input_range R, typename Key>
auto keyed(R&& elements, Key&& key)
{
    using K = std::decay_t<std::invoke_result_t<Key&, const ElementOf<R>&>>;
    std::unordered_map<K, ElementOf<R>> map;
    for (auto&& element : elements)
        map.insert_or_assign(std::invoke(key, element), element);
    return map;
}

// The first k elements under `orderedBefore`, in that order, without sorting
// the whole sequence; elements that tie keep their input order. A k of 0 gives
// an empty list.
template <std::ranges::input_range R, typename OrderedBefore>
std::vector<ElementOf<R>> sortedTop(R&& elements, std::size_t k, OrderedBefore&& orderedBefore)
{
    std::vector<ElementOf<R>> buffer;
    if (k == 0)
        return buffer;
    auto it = std::ranges::begin(elements);
    const auto end = std::ranges::end(elements);
    for (; it != end && buffer.size() < k; ++it)
        buffer.push_back(*it);
    std::ranges::stable_sort(buffer, orderedBefore);
    for (; it != end; ++it) {
        const auto& element = *it;
        if (!std::invoke(orderedBefore, element, buffer.back()))
            continue;
        // After the elements it ties with: the first one it orders before.
        auto position = std::upper_bound(buffer.begin(), buffer.end(), element, orderedBefore);
        buffer.insert(position, element);
        buffer.pop_back();
    }
    return buffer;
}

// The number of elements satisfying `predicate`; an exception thrown by the
// predicate stops the count and is passed on.
template <std::ranges::input_range R, typename Predicate>
std::size_t countOnly(R&& elements, Predicate&& predicate)
{
    std::size_t count = 0;
    for (auto&& element : elements) {
        if (std::invoke(predicate, element))
            ++count;
    }
    return count;
}

// `all` when every element satisfies `predicate`, `none` when none does or
// the sequence is empty, `some` otherwise. Stops asking at the first element
// whose answer differs from the one before.
template <std::ranges::input_range R, typename Predicate>
Match matching(R&& elements, Predicate&& predicate)
{
    bool first = true;
    bool previous = false;
    for (auto&& element : elements) {
        const bool answer = std::invoke(predicate, element);
        if (!first && answer != previous)
            return Match::some;
        first = false;
        previous = answer;
    }
    return previous ? Match::all : Match::none;
}

} // namespace glyphora
