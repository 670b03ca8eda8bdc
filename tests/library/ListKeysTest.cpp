#include "library/ListKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace glyphora;

// Every key of an ordering has exactly one row, named as it is stored, and a
// way to be ordered: the random order alone shuffles.
TEST(ListKeys, EveryKeyHasOneRowWithItsNameTitleAndOrder)
{
    std::set<Ordering::Key> seen;
    std::set<std::string> names;
    for (const ListKey& row : listKeys()) {
        SCOPED_TRACE(std::string(row.rawValue));
        EXPECT_TRUE(seen.insert(row.key).second) << "a key has two rows";
        EXPECT_TRUE(names.insert(std::string(row.rawValue)).second);
        EXPECT_EQ(&listKey(row.key), &row);
        EXPECT_EQ(Ordering::keyFromRawValue(row.rawValue), row.key);
        EXPECT_FALSE(row.title().empty());
        EXPECT_FALSE(row.storeSort(true).empty());
        EXPECT_FALSE(row.text && row.sorter) << "a text key needs no sorter of its own";

        SortContext context;
        context.carries = [](const ManagedFont&, const Tag&) { return false; };
        context.isSystemFont = [](const ManagedFont&) { return false; };
        context.source = [](const ManagedFont&) { return Tag::all(); };
        context.place = [](const Tag&) { return std::optional<std::size_t>(); };
        EXPECT_EQ(row.makeSorter(context).has_value(), row.key != Ordering::Key::random);
        EXPECT_EQ(row.isRandom(), row.key == Ordering::Key::random);
        // The store sorts a list by a key only in a fixed order.
        EXPECT_FALSE(row.storeSorted && row.isRandom());
    }
    EXPECT_EQ(seen.size(), std::size_t(Ordering::Key::random) + 1);
    EXPECT_EQ(Ordering::allKeys().size(), seen.size());
}

// Only the keys that need more than the fonts and the database ask for it.
TEST(ListKeys, TheKeysThatReadMoreThanTheFontsSayWhat)
{
    EXPECT_TRUE(listKey(Ordering::Key::activation).needs & ListKey::systemFonts);
    EXPECT_TRUE(listKey(Ordering::Key::activation).tags);
    EXPECT_TRUE(listKey(Ordering::Key::location).needs & ListKey::sources);
    for (const ListKey& row : listKeys()) {
        if (row.key == Ordering::Key::activation || row.key == Ordering::Key::location)
            continue;
        EXPECT_EQ(row.needs, ListKey::none) << row.rawValue;
        EXPECT_FALSE(row.tags) << row.rawValue;
    }
}
