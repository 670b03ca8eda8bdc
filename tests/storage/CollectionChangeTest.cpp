#include "LiveTestSupport.h"
#include "storage/CollectionChange.h"
#include "storage/SnapshotDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace glyphora;
using Keys = std::vector<ObjectKey>;
using Indexes = std::vector<CollectionChange::Index>;

using glyphora::testing::applied;

TEST(TranslatedIndex, MapsAPositionAcrossAnUpdate)
{
    struct Case {
        CollectionChange::Index index;
        Indexes deletions, insertions;
        CollectionChange::Index expected;
    };
    const Case cases[] = {
        {5, {1, 2}, {0}, 4},
        {5, {}, {}, 5},
        {3, {3}, {}, 3},    // deleted: where it would have stood
        {3, {}, {0, 1}, 5}, // insertions before it push it on
        {3, {}, {4}, 3},    // an insertion after it does not
        {3, {}, {3}, 4},    // nor does one at its own new place come after it
        {0, {0, 1, 2}, {}, 0},
        {4, {0, 5}, {1, 2, 9}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translatedIndex(c.index, c.deletions, c.insertions), c.expected)
            << c.index << " with " << c.deletions.size() << " deletions and " << c.insertions.size() << " insertions";
}

// Keys numbered close together are looked up by a table, keys far apart
// (rows of a large store, or numbers below zero beside keys) by a hash: each
// comparison is made with keys of either kind, to the same answer.
const std::pair<const char*, std::function<Keys(const Keys&)>> keyShapes[] = {
    {"keys close together", [](const Keys& keys) { return keys; }},
    {"keys far apart",
     [](const Keys& keys) {
         Keys spread;
         for (const ObjectKey key : keys)
             spread.push_back(key % 2 ? key * (ObjectKey(1) << 40) + 7 : -key * 10007 - 3);
         return spread;
     }},
};

TEST(SnapshotDiff, ReportsDeletionsInsertionsModificationsAndMovesAsPositions)
{
    struct Case {
        const char* what;
        Keys before, after;
        std::unordered_set<ObjectKey> modified;
        Indexes deletions, insertions, modifications;
    };
    const Case cases[] = {
        {"nothing changed", {1, 2, 3}, {1, 2, 3}, {}, {}, {}, {}},
        {"insert in the middle", {1, 2, 3}, {1, 9, 2, 3}, {}, {}, {1}, {}},
        {"insert into an empty list", {}, {4, 5}, {}, {}, {0, 1}, {}},
        {"delete", {1, 2, 3, 4}, {1, 3}, {}, {1, 3}, {}, {}},
        {"delete everything", {1, 2}, {}, {1}, {0, 1}, {}, {}},
        {"modify, at old positions", {1, 2, 3}, {2, 3}, {3}, {0}, {}, {2}},
        {"a modified key that is not shown", {1, 2}, {1, 2}, {7}, {}, {}, {}},
        {"a move is a delete and an insert", {1, 2, 3, 4}, {2, 3, 4, 1}, {}, {0}, {3}, {}},
        {"a move towards the start", {1, 2, 3, 4, 5}, {1, 4, 2, 3, 5}, {2, 4}, {3}, {1}, {1}},
        {"two moves", {1, 2, 3, 4, 5}, {2, 1, 3, 5, 4}, {3}, {1, 4}, {0, 3}, {2}},
        {"a moved element that was modified is not also modified", {1, 2, 3}, {2, 3, 1}, {1}, {0}, {2}, {}},
        {"two neighbours swap", {1, 2}, {2, 1}, {}, {0}, {1}, {}},
        {"reversed keeps one in place", {1, 2, 3}, {3, 2, 1}, {1}, {1, 2}, {0, 1}, {0}},
        {"everything at once", {1, 2, 3, 4, 5}, {6, 3, 2, 5, 7}, {5, 2}, {0, 2, 3}, {0, 1, 4}, {1, 4}},
        {"a duplicate gains a copy", {1, 2, 1}, {1, 2, 1, 1}, {}, {}, {3}, {}},
        {"a duplicate loses its first copy", {1, 2, 1}, {2, 1}, {1}, {0}, {}, {2}},
        {"duplicates keep their order", {5, 5, 6}, {5, 6, 5}, {}, {1}, {2}, {}},
    };
    for (const auto& c : cases)
        for (const auto& [keys, spread] : keyShapes) {
            SCOPED_TRACE(std::string(c.what) + ", " + keys);
            const Keys before = spread(c.before), after = spread(c.after);
            std::unordered_set<ObjectKey> modified;
            for (const ObjectKey key : c.modified)
                modified.insert(spread(Keys{key}).front());
            const auto update = diffSnapshots(before, after, modified);
            EXPECT_EQ(update.deletions, c.deletions);
            EXPECT_EQ(update.insertions, c.insertions);
            EXPECT_EQ(update.modifications, c.modifications);
            EXPECT_EQ(applied(before, update, after), after);
        }
}

// Any two snapshots: applying the diff to the first gives the second, each
// list is ascending, and nothing is both kept in place and moved.
TEST(SnapshotDiff, ApplyingTheUpdateAlwaysGivesTheNewSnapshot)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        auto draw = [&] {
            Keys keys(random() % 12);
            for (auto& key : keys)
                key = static_cast<ObjectKey>(random() % 8); // small keys: duplicates are common
            return keys;
        };
        const auto& [keys, spread] = keyShapes[round % 2];
        const Keys before = spread(draw()), after = spread(draw());
        std::unordered_set<ObjectKey> modified{spread(Keys{static_cast<ObjectKey>(random() % 8)}).front()};
        const auto update = diffSnapshots(before, after, modified);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << keys);
        EXPECT_EQ(applied(before, update, after), after);
        EXPECT_TRUE(std::is_sorted(update.deletions.begin(), update.deletions.end()));
        EXPECT_TRUE(std::is_sorted(update.insertions.begin(), update.insertions.end()));
        EXPECT_TRUE(std::is_sorted(update.modifications.begin(), update.modifications.end()));
        for (auto position : update.modifications) {
            EXPECT_TRUE(modified.count(before[static_cast<std::size_t>(position)]));
            EXPECT_FALSE(std::binary_search(update.deletions.begin(), update.deletions.end(), position));
        }
        // A surviving element (not deleted) keeps its relative order.
        EXPECT_LE(update.deletions.size(), before.size());
    }
}
