#include "foundation/SequenceHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

struct Item {
    int key;
    std::string name;
    bool operator==(const Item&) const = default;
};

std::vector<std::string> names(const std::vector<Item>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.name);
    return result;
}

const std::vector<Item> items{{1, "a"}, {2, "b"}, {1, "c"}, {3, "d"}, {2, "e"}};

} // namespace

TEST(SequenceHelpers, UniqueKeepsFirstOccurrences)
{
    EXPECT_EQ(unique(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(unique(std::vector<int>{}), std::vector<int>{});
    EXPECT_EQ(names(uniqueOn(items, &Item::key)), (std::vector<std::string>{"a", "b", "d"}));
}

TEST(SequenceHelpers, SeparatedAsksOncePerElementInOrder)
{
    std::vector<int> asked;
    const auto result = separated(std::vector<int>{1, 2, 3, 4, 5}, [&](int x) {
        asked.push_back(x);
        return x % 2 == 1;
    });
    EXPECT_EQ(result.included, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(result.excluded, (std::vector<int>{2, 4}));
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(SequenceHelpers, ExtractUniques)
{
    const auto byValue = extractUniques(std::vector<int>{1, 2, 1, 3, 2}, [](int x) { return x; });
    EXPECT_EQ(byValue.uniques, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(byValue.duplicates, (std::vector<int>{1, 2}));
}

TEST(SequenceHelpers, ExtractMultiUniquesClaimsKeysOnlyForUniques)
{
    struct Case {
        std::vector<std::set<int>> keySets;
        std::vector<std::size_t> uniques;
        std::vector<std::size_t> duplicates;
    };
    const Case cases[] = {
        // The second element claims nothing, so 3 is still free for the third.
        {{{1, 2}, {2, 3}, {3}}, {0, 2}, {1}},
        {{{}, {1}, {}, {1}}, {0, 1, 2}, {3}},
        {{{1, 1}, {2}}, {0, 1}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < c.keySets.size(); ++i)
            positions.push_back(i);
        const auto result = extractMultiUniques(positions, [&](std::size_t i) { return c.keySets[i]; });
        EXPECT_EQ(result.uniques, c.uniques);
        EXPECT_EQ(result.duplicates, c.duplicates);
    }
}

TEST(SequenceHelpers, ExtractUniquesPreferring)
{
    // Prefer the longer name; the replaced element becomes a duplicate.
    const std::vector<Item> input{{1, "a"}, {2, "bb"}, {1, "ccc"}, {1, "d"}, {2, "ee"}};
    std::vector<std::pair<std::string, std::string>> asked;
    const auto result = extractUniques(input, &Item::key, [&](const Item& candidate, const Item& kept) {
        asked.emplace_back(candidate.name, kept.name);
        return candidate.name.size() > kept.name.size();
    });
    EXPECT_EQ(names(result.uniques), (std::vector<std::string>{"ccc", "bb"}));
    EXPECT_EQ(names(result.duplicates), (std::vector<std::string>{"a", "d", "ee"}));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"ccc", "a"}, {"d", "ccc"}, {"ee", "bb"}}));
}

TEST(SequenceHelpers, GroupedAndKeyed)
{
    const auto groups = grouped(items, &Item::key);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(names(groups[1]), (std::vector<std::string>{"b", "e"}));
    EXPECT_EQ(names(groups[2]), (std::vector<std::string>{"d"}));

    const auto map = keyed(items, &Item::key);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(1).name, "c");
    EXPECT_EQ(map.at(2).name, "e");
}

TEST(SequenceHelpers, SortedTop)
{
    auto ascending = [](int a, int b) { return a < b; };
    struct Case {
        std::vector<int> input;
        std::size_t k;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{5, 1, 4, 1}, 2, {1, 1}},
        {{3, 1, 2}, 5, {1, 2, 3}},
        {{9, 8, 7, 6, 5, 4}, 3, {4, 5, 6}},
        {{2, 2, 1}, 1, {1}},
        {{}, 3, {}},
        {{4, 2}, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortedTop(c.input, c.k, ascending), c.expected);

    // Ties keep their input order, also for elements inserted later.
    const std::vector<Item> tied{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {1, "e"}};
    auto byKey = [](const Item& a, const Item& b) { return a.key < b.key; };
    EXPECT_EQ(names(sortedTop(tied, 3, byKey)), (std::vector<std::string>{"b", "d", "e"}));
    EXPECT_EQ(names(sortedTop(tied, 4, byKey)), (std::vector<std::string>{"b", "d", "e", "a"}));
}

TEST(SequenceHelpers, CountOnlyPassesErrorsOn)
{
    EXPECT_EQ(countOnly(std::vector<int>{1, 2, 3, 4}, [](int x) { return x > 2; }), 2u);
    int asked = 0;
    EXPECT_THROW(countOnly(std::vector<int>{1, 2, 3},
                           [&](int x) {
                               ++asked;
                               if (x == 2)
                                   throw std::runtime_error("bad");
                               return true;
                           }),
                 std::runtime_error);
    EXPECT_EQ(asked, 2);
}

TEST(SequenceHelpers, Matching)
{
    struct Case {
        std::vector<bool> answers;
        Match expected;
        int asked;
    };
    const Case cases[] = {
        {{}, Match::none, 0},
        {{true}, Match::all, 1},
        {{false, false}, Match::none, 2},
        {{true, true, false, true}, Match::some, 3}, // stops at the first change
        {{false, true}, Match::some, 2},
    };
    for (const auto& c : cases) {
        int asked = 0;
        const auto match = matching(c.answers, [&](bool answer) {
            ++asked;
            return answer;
        });
        EXPECT_EQ(match, c.expected);
        EXPECT_EQ(asked, c.asked);
    }
}
