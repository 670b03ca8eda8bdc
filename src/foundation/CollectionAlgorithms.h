#pragma once
// Generic algorithms over lists that the hot paths share: the boundary of a
// partitioned list, chunks, mapping and filtering in parallel chunks, indexing
// by a key, and bounded combinations of one element from each of several lists.

#include "base/dispatch/ConcurrentPerform.h"
#include "base/dispatch/ConcurrentRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <queue>
#include <ranges>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace glyphora {

// The position of the first element for which the predicate holds, or the size
// when none does. The list must be partitioned: every element failing the
// predicate comes before every element satisfying it.
template <std::ranges::random_access_range Range, typename Predicate>
std::size_t binarySearch(const Range& list, Predicate&& isOrderedBefore)
{
    std::size_t low = 0;
    std::size_t high = static_cast<std::size_t>(std::ranges::size(list));
    const auto begin = std::ranges::begin(list);
    while (low != high) {
        const std::size_t mid = low + (high - low) / 2;
        if (std::invoke(isOrderedBefore, begin[static_cast<std::ptrdiff_t>(mid)]))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Consecutive slices of `size` elements, the last one shorter when the count is
// not a multiple of it. A size of 0 throws std::invalid_argument.
template <typename T>
std::vector<std::span<const T>> chunked(std::span<const T> list, std::size_t size)
{
    if (size == 0)
        throw std::invalid_argument("chunked: the chunk size must be at least 1");
    std::vector<std::span<const T>> chunks;
    chunks.reserve((list.size() + size - 1) / size);
    for (std::size_t start = 0; start < list.size(); start += size)
        chunks.push_back(list.subspan(start, std::min(size, list.size() - start)));
    return chunks;
}

template <typename T>
std::vector<std::span<const T>> chunked(const std::vector<T>& list, std::size_t size)
{
    return chunked(std::span<const T>(list), size);
}

// The slices would point into a temporary.
template <typename T>
std::vector<std::span<const T>> chunked(std::vector<T>&& list, std::size_t size) = delete;

namespace detail {

// The results of `map` for every element, in input order, with the elements
// run in the given chunks of indices, one job per chunk, in parallel.
template <std::ranges::random_access_range Range, typename Map>
auto mapInChunks(const Range& list, const std::vector<std::vector<std::size_t>>& chunks, Map& map)
    -> std::vector<std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>>
{
    using Result = std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>;
    const auto begin = std::ranges::begin(list);
    const std::size_t count = static_cast<std::size_t>(std::ranges::size(list));

    // std::vector<bool> packs its slots into shared words, which parallel jobs
    // cannot write without a race; bytes are written instead and converted.
    constexpr bool packed = std::is_same_v<Result, bool>;
    constexpr bool direct = !packed && std::is_default_constructible_v<Result>;
    using Slot = std::conditional_t<packed, unsigned char, std::conditional_t<direct, Result, std::optional<Result>>>;
    std::vector<Slot> slots(count);

    concurrentPerform(chunks.size(), [&](std::size_t chunk) {
        for (const std::size_t i : chunks[chunk]) {
            if constexpr (direct || packed)
                slots[i] = std::invoke(map, begin[static_cast<std::ptrdiff_t>(i)]);
            else
                slots[i].emplace(std::invoke(map, begin[static_cast<std::ptrdiff_t>(i)]));
        }
    });

    if constexpr (direct) {
        return slots;
    } else {
        std::vector<Result> results;
        results.reserve(count);
        for (auto& slot : slots) {
            if constexpr (packed)
                results.push_back(slot != 0);
            else
                results.push_back(std::move(*slot));
        }
        return results;
    }
}

template <std::ranges::random_access_range Range, typename Map>
auto mapInOrder(const Range& list, Map& map)
    -> std::vector<std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>>
{
    std::vector<std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>> results;
    results.reserve(static_cast<std::size_t>(std::ranges::size(list)));
    for (auto&& element : list)
        results.push_back(std::invoke(map, element));
    return results;
}

} // namespace detail

// The results of `map` for every element, in input order. A list longer than
// the chunk size is cut into chunks of that size, one job per chunk, and the
// jobs run in parallel on the pool and the calling thread, which waits for all
// of them; a shorter list is mapped in order on the calling thread. `map` runs
// on several threads at once and must be safe for that; an exception from it
// is passed to the caller once the running jobs have returned. A chunk size of
// 0 throws std::invalid_argument unless the list is empty. Must not be called
// from a thread that the jobs wait for.
template <std::ranges::random_access_range Range, typename Map>
auto parallelMap(const Range& list, std::size_t chunkSize, Map&& map)
    -> std::vector<std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>>
{
    const std::size_t count = static_cast<std::size_t>(std::ranges::size(list));
    if (count <= chunkSize)
        return detail::mapInOrder(list, map);
    if (chunkSize == 0)
        throw std::invalid_argument("parallelMap: the chunk size must be at least 1");

    std::vector<std::vector<std::size_t>> chunks((count + chunkSize - 1) / chunkSize);
    for (std::size_t i = 0; i < count; ++i)
        chunks[i / chunkSize].push_back(i);
    return detail::mapInChunks(list, chunks, map);
}

// The indices of `costs` dealt to as many chunks as slices of `chunkSize`
// would make, none holding more than `chunkSize`: costliest first (the earlier
// index among equal costs), each to the chunk with the least cost so far that
// still has room (the first such chunk on a tie). A chunk lists its indices in
// the order dealt. A chunk size of 0 throws std::invalid_argument unless there
// are no costs.
template <typename Cost>
    requires std::is_arithmetic_v<Cost>
std::vector<std::vector<std::size_t>> chunksByCost(std::span<const Cost> costs, std::size_t chunkSize)
{
    if (costs.empty())
        return {};
    if (chunkSize == 0)
        throw std::invalid_argument("chunksByCost: the chunk size must be at least 1");
    std::vector<std::size_t> order(costs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return costs[b] < costs[a]; });

    std::vector<std::vector<std::size_t>> chunks((costs.size() + chunkSize - 1) / chunkSize);
    // The chunks that still have room, by their cost so far and then their
    // position: the top one takes the next index. A full chunk leaves.
    using Open = std::pair<Cost, std::size_t>;
    std::vector<Open> open;
    open.reserve(chunks.size());
    for (std::size_t chunk = 0; chunk < chunks.size(); ++chunk)
        open.emplace_back(Cost{}, chunk);
    std::priority_queue<Open, std::vector<Open>, std::greater<>> lightest(std::greater<>(), std::move(open));
    for (const std::size_t i : order) {
        auto [load, chunk] = lightest.top();
        lightest.pop();
        chunks[chunk].push_back(i);
        load += costs[i];
        if (chunks[chunk].size() < chunkSize)
            lightest.emplace(load, chunk);
    }
    return chunks;
}

template <typename Cost>
std::vector<std::vector<std::size_t>> chunksByCost(const std::vector<Cost>& costs, std::size_t chunkSize)
{
    return chunksByCost(std::span<const Cost>(costs), chunkSize);
}

namespace detail {

// The list's indices dealt to chunks by chunksByCost(), with `costOf` giving
// each element's cost.
template <std::ranges::random_access_range Range, typename CostOf>
std::vector<std::vector<std::size_t>> chunksByCostOf(const Range& list, std::size_t chunkSize, CostOf& costOf)
{
    using Cost = std::decay_t<std::invoke_result_t<CostOf&, std::ranges::range_reference_t<const Range>>>;
    std::vector<Cost> costs;
    costs.reserve(static_cast<std::size_t>(std::ranges::size(list)));
    for (auto&& element : list)
        costs.push_back(std::invoke(costOf, element));
    return chunksByCost(costs, chunkSize);
}

} // namespace detail

// The same, for elements whose work differs widely: `costOf` estimates each
// element's work (a number), and instead of being cut into consecutive slices
// the list is dealt to the chunks by chunksByCost(), so that a few costly
// elements do not hold up the run by landing in one chunk. The results are in
// input order all the same.
template <std::ranges::random_access_range Range, typename Map, typename CostOf>
    requires std::is_arithmetic_v<
        std::decay_t<std::invoke_result_t<CostOf&, std::ranges::range_reference_t<const Range>>>>
auto parallelMap(const Range& list, std::size_t chunkSize, Map&& map, CostOf&& costOf)
    -> std::vector<std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>>
{
    const std::size_t count = static_cast<std::size_t>(std::ranges::size(list));
    if (count <= chunkSize)
        return detail::mapInOrder(list, map);
    if (chunkSize == 0)
        throw std::invalid_argument("parallelMap: the chunk size must be at least 1");
    return detail::mapInChunks(list, detail::chunksByCostOf(list, chunkSize, costOf), map);
}

// The same mapping, dealt to chunks by cost as above, with the results handed
// to `consume` on the calling thread while later elements are still being
// mapped: `consume` receives consecutive runs of results (a std::span it may
// move from) in input order, each run as soon as every earlier element is
// mapped, and the call returns once every result is consumed. Each chunk maps
// its elements in input order, so that the mapped beginning of the list grows
// evenly. The calling thread takes a chunk itself only when it has nothing to
// consume and the pool has not taken every chunk, and then the last chunk
// left: the costly first ones stay with the pool, so that the consumer is
// never held up long. A list no longer than the
// chunk size is mapped on the calling thread and consumed in one run.
//
// The pool maps on one core fewer than the process may use, so that the
// consumer (the import's store write) does not queue for a core behind the
// mapping.
//
// When `map` or `consume` throws, no further element is mapped, and the
// exception is passed on once the chunks under way have returned (they
// reference the caller's data); results already consumed stay consumed.
template <std::ranges::random_access_range Range, typename Map, typename CostOf, typename Consume>
    requires std::is_arithmetic_v<
        std::decay_t<std::invoke_result_t<CostOf&, std::ranges::range_reference_t<const Range>>>>
void parallelMapStreamed(const Range& list, std::size_t chunkSize, Map&& map, CostOf&& costOf, Consume&& consume)
{
    using Result = std::decay_t<std::invoke_result_t<Map&, std::ranges::range_reference_t<const Range>>>;
    const auto begin = std::ranges::begin(list);
    const std::size_t count = static_cast<std::size_t>(std::ranges::size(list));
    if (count == 0)
        return;
    if (count <= chunkSize) {
        auto results = detail::mapInOrder(list, map);
        std::invoke(consume, std::span<Result>(results));
        return;
    }
    if (chunkSize == 0)
        throw std::invalid_argument("parallelMapStreamed: the chunk size must be at least 1");

    auto chunks = detail::chunksByCostOf(list, chunkSize, costOf);
    for (auto& chunk : chunks)
        std::ranges::sort(chunk);

    std::vector<std::optional<Result>> slots(count);
    std::mutex mutex;
    std::condition_variable mapped;
    std::vector<unsigned char> done(count, 0); // guarded by mutex
    bool failed = false;                        // guarded by mutex
    std::atomic<bool> abandoned{false};
    const std::function<void(std::size_t)> body = [&](std::size_t chunk) {
        for (const std::size_t i : chunks[chunk]) {
            if (abandoned.load(std::memory_order_relaxed))
                return;
            try {
                slots[i].emplace(std::invoke(map, begin[static_cast<std::ptrdiff_t>(i)]));
            } catch (...) {
                {
                    std::lock_guard lock(mutex);
                    failed = true;
                }
                mapped.notify_one();
                throw;
            }
            {
                std::lock_guard lock(mutex);
                done[i] = 1;
            }
            mapped.notify_one();
        }
    };

    const std::size_t mappers = std::max<std::size_t>(1, ConcurrentRun::usableCoreCount() - 1);
    ConcurrentRun run(chunks.size(), body, std::min({chunks.size(), ConcurrentRun::poolThreadCount(), mappers}));
    try {
        std::vector<Result> batch;
        std::size_t consumed = 0;
        while (consumed < count) {
            std::size_t end = consumed;
            bool stalled = false;
            {
                std::unique_lock lock(mutex);
                // A short wait tells a pool that is at work from one that has
                // not started the chunks (busy, or waiting for this thread).
                stalled = !mapped.wait_for(lock, std::chrono::milliseconds(2),
                                           [&] { return failed || done[consumed] != 0; });
                if (failed)
                    break;
                while (end < count && done[end] != 0)
                    ++end;
            }
            if (stalled) {
                run.performLast();
                continue;
            }
            batch.clear();
            batch.reserve(end - consumed);
            for (std::size_t i = consumed; i < end; ++i) {
                batch.push_back(std::move(*slots[i]));
                slots[i].reset();
            }
            std::invoke(consume, std::span<Result>(batch));
            consumed = end;
        }
    } catch (...) {
        abandoned = true;
        run.stop();
        try {
            run.wait();
        } catch (...) {
            // The consumer's exception is the one passed on.
        }
        throw;
    }
    // Passes on an exception from `map`.
    abandoned = true;
    run.stop();
    run.wait();
}

// The elements for which the predicate holds, in input order; the predicate is
// evaluated through parallelMap() with the same chunk size.
template <std::ranges::random_access_range Range, typename Predicate>
auto parallelFilter(const Range& list, std::size_t chunkSize, Predicate&& predicate)
    -> std::vector<std::ranges::range_value_t<Range>>
{
    const std::vector<bool> keep = parallelMap(list, chunkSize, [&](const auto& element) -> bool {
        return std::invoke(predicate, element);
    });
    std::vector<std::ranges::range_value_t<Range>> kept;
    const auto begin = std::ranges::begin(list);
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (keep[i])
            kept.push_back(begin[static_cast<std::ptrdiff_t>(i)]);
    }
    return kept;
}

// A dictionary from each element's key to the element; of elements sharing a
// key, the later one wins.
template <std::ranges::input_range Range, typename KeyOf>
auto dictionaryFrom(const Range& sequence, KeyOf&& keyedBy)
    -> std::unordered_map<std::decay_t<std::invoke_result_t<KeyOf&, std::ranges::range_reference_t<const Range>>>,
                          std::ranges::range_value_t<Range>>
{
    std::unordered_map<std::decay_t<std::invoke_result_t<KeyOf&, std::ranges::range_reference_t<const Range>>>,
                       std::ranges::range_value_t<Range>>
        dictionary;
    if constexpr (std::ranges::sized_range<Range>)
        dictionary.reserve(static_cast<std::size_t>(std::ranges::size(sequence)));
    for (const auto& element : sequence)
        dictionary.insert_or_assign(std::invoke(keyedBy, element), element);
    return dictionary;
}

// At most `limit` combinations of one element from every inner list, in the
// order of the inner lists; the last list varies fastest. None when there are
// no lists or any list is empty.
template <typename T>
std::vector<std::vector<T>> cartesianProduct(const std::vector<std::vector<T>>& lists, std::size_t limit)
{
    std::vector<std::vector<T>> combinations;
    if (lists.empty() || lists.front().empty())
        return combinations;

    // The product saturates at the largest signed 64-bit value instead of overflowing.
    constexpr std::uint64_t saturated = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t total = 1;
    for (const auto& list : lists) {
        const std::uint64_t size = list.size();
        if (size == 0) {
            total = 0;
            break;
        }
        total = total > saturated / size ? saturated : std::min(total * size, saturated);
    }
    const std::uint64_t n = std::min<std::uint64_t>(total, limit);

    // Reserve for the common small limits only; a vast limit grows as it goes.
    combinations.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, 4096)));
    std::vector<std::size_t> counters(lists.size(), 0);
    for (std::uint64_t k = 0; k < n; ++k) {
        std::vector<T> combination;
        combination.reserve(lists.size());
        for (std::size_t d = 0; d < lists.size(); ++d)
            combination.push_back(lists[d][counters[d]]);
        combinations.push_back(std::move(combination));
        // Odometer: the last list first, carrying leftwards, never past the first.
        for (std::size_t d = lists.size(); d-- > 0;) {
            counters[d] = (counters[d] + 1) % lists[d].size();
            if (counters[d] != 0)
                break;
        }
    }
    return combinations;
}

} // namespace glyphora
