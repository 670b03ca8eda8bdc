#include "foundation/URLComponents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;

TEST(URLComponents, SortedQueryItemsOrdersByNameStably)
{
    using Items = std::vector<URLQueryItem>;
    struct Case {
        const char* label;
        std::optional<Items> before;
        Items after;
    };
    const Case cases[] = {
        {"equal names keep their order", Items{{"b", "1"}, {"a", "2"}, {"b", "0"}}, Items{{"a", "2"}, {"b", "1"}, {"b", "0"}}},
        {"upper case first", Items{{"a", "x"}, {"A", "y"}}, Items{{"A", "y"}, {"a", "x"}}},
        {"no locale", Items{{"b", {}}, {"B", {}}, {"a", {}}}, Items{{"B", {}}, {"a", {}}, {"b", {}}}},
        {"values play no part", Items{{"x", "2"}, {"x", "1"}, {"x", {}}}, Items{{"x", "2"}, {"x", "1"}, {"x", {}}}},
        {"no items becomes an empty list", std::nullopt, Items{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        URLComponents components{c.before};
        components.sortedQueryItems();
        ASSERT_TRUE(components.queryItems.has_value());
        EXPECT_EQ(*components.queryItems, c.after);
    }
}
