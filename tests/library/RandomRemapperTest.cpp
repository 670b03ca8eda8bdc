// The random order: the generator's fixed sequence, the shuffle, and how the
// order follows its parent's changes without being reshuffled.

#include "library/RandomRemapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace glyphora;

namespace {

using RandomIndices = std::vector<CollectionChange::Index>;

RandomRemapper remapperShowing(RandomIndices mapping)
{
    RandomRemapper remapper(RandomRemapper::generator(99));
    remapper.mapping = std::move(mapping);
    return remapper;
}

} // namespace

// The order a user sees is decided by these numbers: a change to the
// generator, the draw or the shuffle would reorder every random list.
TEST(RandomOrderGenerator, GivesTheFixedSequence)
{
    Xorshift128Plus generator(1, 2);
    EXPECT_EQ(generator.next(), 8388645u);
    EXPECT_EQ(generator.next(), 33816707u);
    EXPECT_EQ(generator.next(), 70368778527840u);
    EXPECT_EQ(generator.next(), 211106267172129u);

    Xorshift128Plus large(7, 9);
    const std::uint64_t bound = (std::uint64_t{1} << 63) + 1;
    for (std::uint64_t expected : {29360251ULL, 562950043955187ULL, 7888207807962804536ULL, 1550537990240216095ULL,
                                   2727827216209332437ULL})
        EXPECT_EQ(uniformBelow(large, bound), expected);

    RandomRemapper remapper(RandomRemapper::generator(12345));
    remapper.reset(10);
    EXPECT_EQ(remapper.mapping, (RandomIndices{2, 0, 8, 5, 9, 6, 4, 3, 7, 1}));
    EXPECT_EQ(remapper.prng, Xorshift128Plus(0xd06a35921ebdaa39ULL, 0xfdb882a54263f729ULL));
}

TEST(RandomOrderGenerator, SeedZeroStartsWithEveryBitOfXSet)
{
    auto generator = RandomRemapper::generator(0);
    EXPECT_EQ(generator.X, ~std::uint64_t{0});
    EXPECT_EQ(generator.Y, 0u);
    EXPECT_EQ(generator.next(), 8388576u);
}

TEST(RandomOrderGenerator, ShortListsLeaveTheGeneratorAlone)
{
    for (RandomIndices list : {RandomIndices{}, RandomIndices{4}}) {
        auto generator = RandomRemapper::generator(5);
        const auto before = generator;
        auto shuffled = list;
        shuffleIndices(shuffled, generator);
        EXPECT_EQ(shuffled, list);
        EXPECT_EQ(generator, before);
    }
}

TEST(RandomRemapper, FollowsTheExampleChanges)
{
    struct Case {
        RandomIndices mapping, deletions, insertions, modifications;
        CollectionChange::Update expected;
        RandomIndices after;
    };
    const std::vector<Case> cases = {
        {{3, 0, 4, 1, 2}, {1}, {}, {}, {{3}, {}, {}}, {2, 0, 3, 1}},
        {{3, 0, 4, 1, 2}, {1}, {4}, {}, {{3}, {4}, {}}, {2, 0, 3, 1, 4}},
        {{1, 0}, {}, {0}, {}, {{}, {2}, {}}, {2, 1, 0}},
        {{2, 0, 1}, {}, {}, {0}, {{}, {}, {1}}, {2, 0, 1}},
        // Deleted and modified positions come back sorted.
        {{3, 0, 4, 1, 2}, {0, 3}, {}, {4, 2}, {{0, 1}, {}, {2, 4}}, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        auto remapper = remapperShowing(c.mapping);
        EXPECT_EQ(remapper.apply(c.deletions, c.insertions, c.modifications), c.expected);
        EXPECT_EQ(remapper.mapping, c.after);
    }
}

TEST(RandomRemapper, TheSameSeedAndChangesGiveTheSameOrderWithNewRowsLast)
{
    auto run = [] {
        RandomRemapper remapper(RandomRemapper::generator(0xC0FFEE));
        remapper.reset(30);
        auto before = remapper.mapping;
        remapper.apply({}, {30, 31, 32, 33, 34}, {});
        EXPECT_TRUE(std::equal(before.begin(), before.end(), remapper.mapping.begin()));
        RandomIndices added(remapper.mapping.begin() + 30, remapper.mapping.end());
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, (RandomIndices{30, 31, 32, 33, 34}));
        return remapper.mapping;
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
    RandomIndices sorted(first.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    EXPECT_NE(first, sorted);
}

// Applying each reported change to a copy of the rows shown before it gives
// exactly the rows shown after it, whatever the parent does.
TEST(RandomRemapper, EveryReportedChangeTurnsTheOldRowsIntoTheNew)
{
    std::mt19937 random(2026);
    int nextId = 0;
    std::vector<int> parent;
    for (; nextId < 12; ++nextId)
        parent.push_back(nextId);
    RandomRemapper remapper(RandomRemapper::generator(7));
    remapper.reset(static_cast<CollectionChange::Index>(parent.size()));
    auto shown = [&] {
        std::vector<int> rows;
        for (auto p : remapper.mapping)
            rows.push_back(parent[static_cast<std::size_t>(p)]);
        return rows;
    };

    for (int round = 0; round < 300; ++round) {
        std::vector<int> oldRows = shown();
        RandomIndices deletions, modifications, insertions;
        std::vector<int> next;
        for (std::size_t i = 0; i < parent.size(); ++i) {
            const auto roll = random() % 6;
            if (roll == 0) {
                deletions.push_back(static_cast<CollectionChange::Index>(i));
                continue;
            }
            if (roll == 1)
                modifications.push_back(static_cast<CollectionChange::Index>(i));
            next.push_back(parent[i]);
        }
        const auto added = random() % 4;
        for (std::uint32_t k = 0; k < added; ++k)
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(random() % (next.size() + 1)), nextId++);
        for (std::size_t i = 0; i < next.size(); ++i)
            if (next[i] >= nextId - static_cast<int>(added))
                insertions.push_back(static_cast<CollectionChange::Index>(i));
        std::vector<int> modifiedIds;
        for (auto m : modifications)
            modifiedIds.push_back(parent[static_cast<std::size_t>(m)]);
        parent = next;

        const auto change = remapper.apply(deletions, insertions, modifications);
        ASSERT_TRUE(std::is_sorted(change.deletions.begin(), change.deletions.end()));
        ASSERT_TRUE(std::is_sorted(change.modifications.begin(), change.modifications.end()));
        std::vector<int> reported;
        for (auto m : change.modifications)
            reported.push_back(oldRows[static_cast<std::size_t>(m)]);
        std::sort(reported.begin(), reported.end());
        std::sort(modifiedIds.begin(), modifiedIds.end());
        EXPECT_EQ(reported, modifiedIds) << "round " << round;

        for (auto it = change.deletions.rbegin(); it != change.deletions.rend(); ++it)
            oldRows.erase(oldRows.begin() + *it);
        const auto newRows = shown();
        for (auto position : change.insertions)
            oldRows.insert(oldRows.begin() + position, newRows[static_cast<std::size_t>(position)]);
        ASSERT_EQ(oldRows, newRows) << "round " << round;
        auto ids = newRows;
        std::sort(ids.begin(), ids.end());
        auto expectedIds = parent;
        std::sort(expectedIds.begin(), expectedIds.end());
        ASSERT_EQ(ids, expectedIds) << "round " << round;
    }
}
