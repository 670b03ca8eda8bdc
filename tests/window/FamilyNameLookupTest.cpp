// The grid's name lookup: the first row whose family sort name is not
// before the wanted name, over rows in sort-name order.

#include "window/FamilyNameLookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyphora {
namespace {

TEST(FamilyNameLookup, LandsOnTheFirstFontOfTheFamilyOrWhereItWouldStand)
{
    const std::vector<std::string> rows{"alfons slab", "alfons slab", "garamond", "garamond", "garamond",
                                        "roboto",      "yrsa",        "yrsa",     "zilla"};
    struct Case {
        const char* name;
        std::string wanted;
        std::size_t index;
    };
    const Case cases[] = {
        {"first family", "alfons slab", 0},
        {"first face of a family of three", "garamond", 2},
        {"first face of a family near the end", "yrsa", 6},
        {"last family", "zilla", 8},
        {"before every family", "aaa", 0},
        {"between two families", "helvetica", 5},
        {"a prefix of a family sorts before it", "yrs", 6},
        {"after every family: past the last row", "zzz", 9},
        {"compared lower-cased", "Garamond", 2},
        {"empty name", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t reads = 0;
        const std::size_t found = indexOfFamilySortName(
            rows.size(),
            [&](std::size_t row) {
                ++reads;
                return rows.at(row);
            },
            c.wanted);
        EXPECT_EQ(found, c.index);
        // By halving: never a read per row.
        EXPECT_LE(reads, 4u);
    }
}

TEST(FamilyNameLookup, AnEmptyGridGivesZeroWithoutReadingARow)
{
    bool read = false;
    EXPECT_EQ(indexOfFamilySortName(
                  0,
                  [&](std::size_t) {
                      read = true;
                      return std::string();
                  },
                  "yrsa"),
              0u);
    EXPECT_FALSE(read);
}

TEST(FamilyNameLookup, UpperCaseStoredNamesCompareLowerCased)
{
    const std::vector<std::string> rows{"Alpha", "Beta", "Gamma"};
    EXPECT_EQ(indexOfFamilySortName(rows.size(), [&](std::size_t row) { return rows.at(row); }, "beta"), 1u);
}

} // namespace
} // namespace glyphora
