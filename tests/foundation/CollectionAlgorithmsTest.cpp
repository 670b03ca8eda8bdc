#include "foundation/CollectionAlgorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <mutex>
#include <numeric>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;

TEST(BinarySearch, FindsTheFirstElementThatSatisfies)
{
    const std::vector<int> odd{1, 3, 5, 7};
    struct Case {
        std::vector<int> list;
        int threshold;
        std::size_t position;
    };
    const Case cases[] = {
        {odd, 4, 2},       {odd, 10, 4},      {odd, 0, 0},   {odd, 7, 3},
        {{}, 4, 0},        {{5}, 5, 0},       {{5}, 6, 1},   {{1, 2, 2, 2, 3}, 2, 1},
    };
    for (const auto& c : cases) {
        int calls = 0;
        auto found = binarySearch(c.list, [&](int v) {
            ++calls;
            return v >= c.threshold;
        });
        EXPECT_EQ(found, c.position) << "threshold " << c.threshold << " over " << c.list.size();
        EXPECT_LE(calls, 1 + static_cast<int>(std::log2(c.list.size() + 1)));
    }
}

TEST(Chunked, SlicesInOrderWithAShortLastSlice)
{
    struct Case {
        std::size_t count, size;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {{7, 3, {3, 3, 1}}, {6, 3, {3, 3}}, {0, 3, {}}, {2, 5, {2}}, {3, 1, {1, 1, 1}}};
    for (const auto& c : cases) {
        std::vector<int> list(c.count);
        std::iota(list.begin(), list.end(), 0);
        auto chunks = chunked(list, c.size);
        std::vector<std::size_t> sizes;
        int expected = 0;
        for (auto chunk : chunks) {
            sizes.push_back(chunk.size());
            for (int v : chunk)
                EXPECT_EQ(v, expected++);
        }
        EXPECT_EQ(sizes, c.sizes) << c.count << " by " << c.size;
    }
    const std::vector<int> two{1, 2};
    EXPECT_THROW(chunked(two, 0), std::invalid_argument);
}

namespace {

// Records which thread mapped each element, and holds the first element of
// every chunk until `parties` chunks have started, so a test can see that the
// chunks really ran side by side.
struct ChunkProbe {
    explicit ChunkProbe(std::size_t count, std::size_t chunkSize, int parties)
        : threads(count), chunkSize(chunkSize), parties(parties)
    {
    }

    int operator()(int value)
    {
        threads[static_cast<std::size_t>(value)] = std::this_thread::get_id();
        if (parties > 1 && static_cast<std::size_t>(value) % chunkSize == 0) {
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (started.load() < parties && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (started.load() < parties)
                metEveryChunk = false;
        }
        return value * 2;
    }

    std::vector<std::thread::id> threads;
    const std::size_t chunkSize;
    const int parties;
    std::atomic<int> started{0};
    std::atomic<bool> metEveryChunk{true};
};

} // namespace

TEST(ParallelMap, KeepsInputOrderAcrossChunks)
{
    struct Case {
        std::size_t count, chunkSize;
        std::size_t jobs; // 0: mapped in order on the calling thread
    };
    const Case cases[] = {{250, 100, 3}, {100, 100, 0}, {99, 100, 0}, {0, 100, 0}, {201, 100, 3}, {10, 1, 10}};
    for (const auto& c : cases) {
        std::vector<int> input(c.count);
        std::iota(input.begin(), input.end(), 0);
        // Each job waits for the others, up to three at once (the pool has at
        // least two threads besides the caller).
        ChunkProbe probe(c.count, c.chunkSize, c.jobs >= 3 ? 3 : 0);
        auto output = parallelMap(input, c.chunkSize, [&](int v) { return probe(v); });

        ASSERT_EQ(output.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(output[i], static_cast<int>(i) * 2) << "slot " << i;
        if (c.jobs == 0) {
            for (auto id : probe.threads)
                EXPECT_EQ(id, std::this_thread::get_id()) << c.count << " by " << c.chunkSize;
            continue;
        }
        // Each chunk is one job: all its elements on one thread.
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(probe.threads[i], probe.threads[i - i % c.chunkSize]) << "element " << i;
        if (c.jobs >= 3) {
            EXPECT_TRUE(probe.metEveryChunk.load()) << "the chunks did not run side by side";
            std::set<std::thread::id> distinct(probe.threads.begin(), probe.threads.end());
            EXPECT_GE(distinct.size(), 3u);
            EXPECT_LE(distinct.size(), c.jobs);
        }
    }
}

TEST(ParallelMap, WorksOnOtherRandomAccessListsAndMoveOnlyResults)
{
    std::deque<std::string> words{"a", "bb", "ccc", "dddd", "eeeee"};
    auto lengths = parallelMap(words, 2, [](const std::string& w) { return w.size(); });
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 3, 4, 5}));

    struct NoDefault {
        explicit NoDefault(int v) : value(v) {}
        int value;
    };
    std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7};
    auto boxed = parallelMap(numbers, 3, [](int v) { return std::make_unique<NoDefault>(v); });
    ASSERT_EQ(boxed.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(boxed[static_cast<std::size_t>(i)]->value, i + 1);
}

TEST(ParallelMap, BooleanResultsAreNotLostBetweenJobs)
{
    // Adjacent results of different jobs share one word in a packed bit list.
    std::vector<int> input(4001);
    std::iota(input.begin(), input.end(), 0);
    for (int round = 0; round < 20; ++round) {
        auto flags = parallelMap(input, 3, [](int v) { return v % 3 != 1; });
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ(flags[i], i % 3 != 1) << "slot " << i << " in round " << round;
    }
}

TEST(ParallelMap, BadChunkSizeAndFailures)
{
    std::vector<int> input{1, 2, 3};
    EXPECT_THROW(parallelMap(input, 0, [](int v) { return v; }), std::invalid_argument);
    EXPECT_TRUE(parallelMap(std::vector<int>{}, 0, [](int v) { return v; }).empty());
    std::vector<int> many(100, 1);
    EXPECT_THROW(parallelMap(many, 10,
                             [](int v) -> int {
                                 if (v == 1)
                                     throw std::runtime_error("cannot map");
                                 return v;
                             }),
                 std::runtime_error);
}

TEST(ChunksByCost, DealsTheCostliestFirstToTheLightestChunkWithRoom)
{
    struct Case {
        std::vector<int> costs;
        std::size_t chunkSize;
        std::vector<std::vector<std::size_t>> chunks;
    };
    const Case cases[] = {
        // The three costly ones go to three chunks; the rest even the loads out.
        {{1, 1, 1, 1, 10, 10, 10}, 3, {{4, 0, 3}, {5, 1}, {6, 2}}},
        // A full chunk takes no more, however light it is.
        {{100, 1, 1, 1}, 2, {{0, 3}, {1, 2}}},
        // Equal costs in index order, ties to the first chunk.
        {{5, 5, 5, 5}, 2, {{0, 2}, {1, 3}}},
        {{3, 1, 2}, 5, {{0, 2, 1}}},
        {{}, 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chunksByCost(c.costs, c.chunkSize), c.chunks) << c.costs.size() << " by " << c.chunkSize;

    // Whatever the costs: every index once, as many chunks as slices, none too big.
    std::vector<double> costs;
    for (int i = 0; i < 1234; ++i)
        costs.push_back(std::fmod(i * 7919.0, 1000.0));
    const auto chunks = chunksByCost(costs, 100);
    ASSERT_EQ(chunks.size(), 13u);
    std::vector<int> seen(costs.size(), 0);
    for (const auto& chunk : chunks) {
        EXPECT_LE(chunk.size(), 100u);
        for (auto i : chunk)
            ++seen.at(i);
    }
    EXPECT_TRUE(std::ranges::all_of(seen, [](int n) { return n == 1; }));

    EXPECT_THROW(chunksByCost(std::vector<int>{1}, 0), std::invalid_argument);
}

TEST(ParallelMap, DealtByCostKeepsInputOrderAndRunsTheCostlyApart)
{
    // The three costliest elements lie in one slice; dealt by cost they must
    // be in three chunks, which the probe sees running side by side.
    std::vector<int> input(250);
    std::iota(input.begin(), input.end(), 0);
    std::atomic<int> started{0};
    std::atomic<bool> metEachOther{true};
    std::vector<std::thread::id> threads(input.size());
    auto map = [&](int value) {
        threads[static_cast<std::size_t>(value)] = std::this_thread::get_id();
        if (value < 3) {
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (started.load() < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (started.load() < 3)
                metEachOther = false;
        }
        return std::to_string(value);
    };
    auto output = parallelMap(input, 100, map, [](int value) { return value < 3 ? 1000 : 1; });
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(output[i], std::to_string(i)) << "slot " << i;
    EXPECT_TRUE(metEachOther.load()) << "the costly elements ran in one chunk";
    std::set<std::thread::id> distinct{threads[0], threads[1], threads[2]};
    EXPECT_EQ(distinct.size(), 3u);

    // A list that fits one chunk is mapped in order on the calling thread.
    std::vector<std::size_t> order;
    auto small = parallelMap(
        std::vector<int>{3, 1, 2}, 100,
        [&](int v) {
            order.push_back(static_cast<std::size_t>(v));
            return std::this_thread::get_id();
        },
        [](int v) { return v; });
    EXPECT_EQ(order, (std::vector<std::size_t>{3, 1, 2}));
    for (auto id : small)
        EXPECT_EQ(id, std::this_thread::get_id());

    // Failures reach the caller; a chunk size of 0 is refused.
    std::vector<int> many(100, 1);
    EXPECT_THROW(parallelMap(
                     many, 10, [](int) -> int { throw std::runtime_error("cannot map"); }, [](int v) { return v; }),
                 std::runtime_error);
    EXPECT_THROW(parallelMap(input, 0, map, [](int v) { return v; }), std::invalid_argument);
}

namespace {

// What a streamed map handed to its consumer, checked as it comes.
template <typename Result>
struct StreamLog {
    std::vector<Result> consumed;
    std::size_t batches = 0;
    bool onCallingThread = true;
    bool emptyBatch = false;
    const std::thread::id caller = std::this_thread::get_id();

    void operator()(std::span<Result> batch)
    {
        ++batches;
        emptyBatch = emptyBatch || batch.empty();
        onCallingThread = onCallingThread && std::this_thread::get_id() == caller;
        for (auto& result : batch)
            consumed.push_back(std::move(result));
    }
};

// Waits, with a generous bound that only keeps a broken build from hanging,
// until the flag is set; whether it was.
bool awaitFlag(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return flag.load();
}

} // namespace

TEST(ParallelMapStreamed, HandsTheResultsOfParallelMapInInputOrder)
{
    struct Case {
        std::size_t count, chunkSize;
        int (*cost)(int);
    };
    const Case cases[] = {
        {250, 100, [](int) { return 1; }},
        {250, 100, [](int v) { return v < 3 ? 1000 : 1; }},
        {1000, 7, [](int v) { return (v * 7919) % 101; }},
        {201, 100, [](int v) { return 300 - v; }},
        {100, 100, [](int v) { return v; }}, // one chunk: on the calling thread
        {5, 1, [](int v) { return v; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " by " << c.chunkSize);
        std::vector<int> input(c.count);
        std::iota(input.begin(), input.end(), 0);
        auto map = [](int v) { return std::to_string(v * 3); };
        StreamLog<std::string> log;
        parallelMapStreamed(input, c.chunkSize, map, c.cost, std::ref(log));
        EXPECT_EQ(log.consumed, parallelMap(input, c.chunkSize, map, c.cost));
        EXPECT_TRUE(log.onCallingThread);
        EXPECT_FALSE(log.emptyBatch);
        if (c.count <= c.chunkSize) {
            EXPECT_EQ(log.batches, 1u);
        }
    }

    // Move-only results are moved out to the consumer.
    std::vector<int> numbers(300);
    std::iota(numbers.begin(), numbers.end(), 0);
    StreamLog<std::unique_ptr<int>> boxes;
    parallelMapStreamed(
        numbers, 100, [](int v) { return std::make_unique<int>(v); }, [](int) { return 1; }, std::ref(boxes));
    ASSERT_EQ(boxes.consumed.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(*boxes.consumed[i], static_cast<int>(i));

    // Nothing to consume for an empty list; a chunk size of 0 is refused.
    StreamLog<std::string> none;
    parallelMapStreamed(std::vector<int>{}, 0, [](int v) { return std::to_string(v); }, [](int) { return 1; },
                        std::ref(none));
    EXPECT_EQ(none.batches, 0u);
    EXPECT_THROW(parallelMapStreamed(
                     numbers, 0, [](int v) { return v; }, [](int) { return 1; }, [](std::span<int>) {}),
                 std::invalid_argument);
}

TEST(ParallelMapStreamed, ConsumesTheFirstResultsWhileLaterOnesAreStillMapped)
{
    // The last element is mapped only once the consumer has had results: a
    // map that hands its results over only at the end never gets there.
    std::vector<int> input(250);
    std::iota(input.begin(), input.end(), 0);
    std::atomic<bool> consumedSome{false};
    std::atomic<bool> lastWaitedInVain{false};
    std::vector<int> consumed;
    parallelMapStreamed(
        input, 100,
        [&](int v) {
            if (v == 249 && !awaitFlag(consumedSome))
                lastWaitedInVain = true;
            return v;
        },
        [](int) { return 1; },
        [&](std::span<int> batch) {
            consumed.insert(consumed.end(), batch.begin(), batch.end());
            consumedSome = true;
        });
    EXPECT_FALSE(lastWaitedInVain.load());
    EXPECT_EQ(consumed, input);
}

TEST(ParallelMapStreamed, AFailureWaitsForTheRunningChunksAndPassesOn)
{
    std::vector<int> input(300);
    std::iota(input.begin(), input.end(), 0);
    std::atomic<int> running{0};

    // The consumer fails on its first batch while every chunk is held up in
    // the middle: the call returns only once they are done.
    {
        std::atomic<bool> thrown{false};
        std::size_t calls = 0;
        int runningAtCatch = -1;
        try {
            parallelMapStreamed(
                input, 100,
                [&](int v) {
                    ++running;
                    if (v >= 200)
                        awaitFlag(thrown);
                    --running;
                    return v;
                },
                [](int) { return 1; },
                [&](std::span<int>) {
                    ++calls;
                    thrown = true;
                    throw std::logic_error("cannot store");
                });
        } catch (const std::logic_error& error) {
            runningAtCatch = running.load();
            EXPECT_STREQ(error.what(), "cannot store");
        }
        EXPECT_EQ(runningAtCatch, 0);
        EXPECT_EQ(calls, 1u);
    }

    // A failing element: what came before it may be consumed, nothing after.
    {
        std::vector<int> consumed;
        int runningAtCatch = -1;
        try {
            parallelMapStreamed(
                input, 100,
                [&](int v) {
                    ++running;
                    if (v == 150) {
                        --running;
                        throw std::runtime_error("cannot map");
                    }
                    --running;
                    return v;
                },
                [](int) { return 1; },
                [&](std::span<int> batch) { consumed.insert(consumed.end(), batch.begin(), batch.end()); });
        } catch (const std::runtime_error& error) {
            runningAtCatch = running.load();
            EXPECT_STREQ(error.what(), "cannot map");
        }
        EXPECT_EQ(runningAtCatch, 0);
        ASSERT_LE(consumed.size(), 150u);
        for (std::size_t i = 0; i < consumed.size(); ++i)
            ASSERT_EQ(consumed[i], static_cast<int>(i));
    }
}

TEST(ParallelMapStreamed, LeavesTheConsumerACoreOfItsOwn)
{
    // However many threads the pool has, it maps on one core fewer than the
    // process may use: the consumer (the import's store write) must not queue
    // for a core behind the mapping. The mapping still runs in parallel.
    const std::size_t usable = ConcurrentRun::usableCoreCount();
    const int limit = static_cast<int>(std::max<std::size_t>(1, usable - 1));
    std::vector<int> input(200);
    std::iota(input.begin(), input.end(), 0);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> running{0}, most{0};
    std::vector<int> consumed;
    parallelMapStreamed(
        input, 1,
        [&](int v) {
            if (std::this_thread::get_id() == caller)
                return v; // the consumer's own turn at mapping, when it had nothing to consume
            const int now = ++running;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(1ms);
            --running;
            return v;
        },
        [](int) { return 1; },
        [&](std::span<int> batch) {
            std::this_thread::sleep_for(1ms);
            consumed.insert(consumed.end(), batch.begin(), batch.end());
        });
    EXPECT_EQ(consumed, input);
    EXPECT_LE(most.load(), limit) << usable << " usable cores, " << ConcurrentRun::poolThreadCount()
                                  << " pool threads";
    if (limit >= 2 && ConcurrentRun::poolThreadCount() >= 2) {
        EXPECT_GE(most.load(), 2);
    }
}

TEST(ParallelFilter, KeepsMatchingElementsInOrder)
{
    struct Case {
        int upTo;
        std::size_t chunkSize;
    };
    const Case cases[] = {{10, 3}, {10, 100}, {1000, 7}};
    for (const auto& c : cases) {
        std::vector<int> input(static_cast<std::size_t>(c.upTo));
        std::iota(input.begin(), input.end(), 1);
        auto even = parallelFilter(input, c.chunkSize, [](int v) { return v % 2 == 0; });
        std::vector<int> expected;
        for (int v = 2; v <= c.upTo; v += 2)
            expected.push_back(v);
        EXPECT_EQ(even, expected) << c.upTo << " by " << c.chunkSize;
    }
}

TEST(DictionaryFrom, LaterElementsWinTheirKey)
{
    const std::vector<std::string> words{"apple", "avocado", "banana"};
    auto byLetter = dictionaryFrom(words, [](const std::string& w) { return w.front(); });
    EXPECT_EQ(byLetter.size(), 2u);
    EXPECT_EQ(byLetter.at('a'), "avocado");
    EXPECT_EQ(byLetter.at('b'), "banana");
    EXPECT_TRUE(dictionaryFrom(std::vector<std::string>{}, [](const std::string& w) { return w; }).empty());
}

TEST(CartesianProduct, EnumeratesWithTheLastListFastestUpToTheLimit)
{
    using Lists = std::vector<std::vector<std::string>>;
    using Combos = std::vector<std::vector<std::string>>;
    const Lists ab_xyz{{"a", "b"}, {"x", "y", "z"}};
    struct Case {
        const char* name;
        Lists lists;
        std::size_t limit;
        Combos expected;
    };
    const Case cases[] = {
        {"limit 4", ab_xyz, 4, {{"a", "x"}, {"a", "y"}, {"a", "z"}, {"b", "x"}}},
        {"limit 100",
         ab_xyz,
         100,
         {{"a", "x"}, {"a", "y"}, {"a", "z"}, {"b", "x"}, {"b", "y"}, {"b", "z"}}},
        {"limit 0", ab_xyz, 0, {}},
        {"empty second list", {{"a", "b"}, {}}, 100, {}},
        {"empty first list", {{}, {"x"}}, 100, {}},
        {"empty middle list", {{"a"}, {}, {"x"}}, 100, {}},
        {"no lists", {}, 100, {}},
        {"one list", {{"a", "b"}}, 100, {{"a"}, {"b"}}},
        {"three lists",
         {{"a", "b"}, {"x"}, {"1", "2"}},
         100,
         {{"a", "x", "1"}, {"a", "x", "2"}, {"b", "x", "1"}, {"b", "x", "2"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cartesianProduct(c.lists, c.limit), c.expected) << c.name;
}

TEST(CartesianProduct, AProductBeyondSixtyFourBitsSaturatesInsteadOfOverflowing)
{
    // 2^70 combinations: a wrapped product would be 0 and yield nothing.
    std::vector<std::vector<int>> lists(70, std::vector<int>{0, 1});
    auto first = cartesianProduct(lists, 3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], std::vector<int>(70, 0));
    std::vector<int> second(70, 0);
    second.back() = 1;
    EXPECT_EQ(first[1], second);
}
