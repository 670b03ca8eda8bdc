// A few columns of many objects read by key: what a font menu of a whole
// library reads of its fonts instead of their records.

#include "StoreTestSupport.h"
#include "storage/ManagedFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace glyphora {
namespace {

using glyphora::testing::failsWith;
using glyphora::testing::scratchDatabase;
using DbError = Database::DatabaseError;

struct Read {
    ObjectKey key;
    std::string id;
    double neutral;
    friend bool operator==(const Read&, const Read&) = default;
};

std::vector<Read> readValues(Database& db, const std::vector<ObjectKey>& keys)
{
    std::vector<Read> read;
    db.values<ManagedFont>(keys, {"id", "neutral"}, [&read](ObjectKey key, StoredRow& row) {
        Read one{key, {}, 0};
        stored::fromStored(row[0], one.id);
        stored::fromStored(row[1], one.neutral);
        read.push_back(one);
    });
    return read;
}

TEST(DatabaseValues, TheAskedObjectsComeEachOnceInKeyOrderWithTheNamedColumns)
{
    auto db = scratchDatabase();
    // Enough fonts that a dense set of keys is found by a walk of its range.
    std::vector<ManagedFont> fonts(1500);
    db->write([&] {
        for (std::size_t index = 0; index < fonts.size(); ++index) {
            fonts[index].id = "font-" + std::to_string(index);
            fonts[index].name = fonts[index].id;
            fonts[index].neutral = double(index) / 2;
            db->add(fonts[index]);
        }
    });
    const auto expected = [&](const std::vector<std::size_t>& indexes) {
        std::vector<Read> read;
        for (const std::size_t index : indexes)
            read.push_back({fonts[index].key, fonts[index].id, fonts[index].neutral});
        std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.key < b.key; });
        return read;
    };
    const auto keysOf = [&](const std::vector<std::size_t>& indexes) {
        std::vector<ObjectKey> keys;
        for (const std::size_t index : indexes)
            keys.push_back(fonts[index].key);
        return keys;
    };

    // Every other font but a run in the middle, shuffled, one key twice and
    // one never stored: dense enough to be walked, with rows between the
    // asked ones that must be left out.
    std::vector<std::size_t> dense;
    for (std::size_t index = 0; index < fonts.size(); index += 2)
        if (index < 600 || index > 700)
            dense.push_back(index);
    std::vector<ObjectKey> asked = keysOf(dense);
    asked.push_back(fonts[10].key);
    asked.push_back(fonts.back().key + 1000);
    std::shuffle(asked.begin(), asked.end(), std::mt19937(7));
    EXPECT_EQ(readValues(*db, asked), expected(dense));

    // A few keys far apart: found one by one.
    const std::vector<std::size_t> sparse{1400, 3, 777};
    EXPECT_EQ(readValues(*db, keysOf(sparse)), expected(sparse));

    // Fonts deleted since are skipped, on both roads.
    db->write([&] {
        db->remove<ManagedFont>(fonts[2].key);
        db->remove<ManagedFont>(fonts[1400].key);
    });
    for (const std::size_t gone : {2, 1400})
        dense.erase(std::find(dense.begin(), dense.end(), gone));
    EXPECT_EQ(readValues(*db, keysOf(dense)), expected(dense));
    EXPECT_EQ(readValues(*db, keysOf(sparse)), expected({3, 777}));

    EXPECT_TRUE(readValues(*db, {}).empty());
    EXPECT_TRUE(failsWith(DbError::invalidQuery, [&] {
        db->values<ManagedFont>(keysOf(sparse), {"noSuchColumn"}, [](ObjectKey, StoredRow&) {});
    }));
}

} // namespace
} // namespace glyphora
