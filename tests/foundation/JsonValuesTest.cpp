#include "foundation/JsonValues.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace glyphora;
using json = nlohmann::json;

namespace {

DefaultsValue::Data bytesOf(const std::string& text)
{
    return DefaultsValue::Data(text.begin(), text.end());
}

json encoded(const DefaultsValue& value)
{
    return json::parse(*jsonString(jsonCompatibleValue(value), false));
}

} // namespace

TEST(JsonValues, ValuesKeepTheirStructure)
{
    const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    struct Case {
        const char* name;
        DefaultsValue value;
        json expected;
    };
    const Case cases[] = {
        {"text", DefaultsValue("night"), "night"},
        {"integer", DefaultsValue(44), 44},
        {"real", DefaultsValue(2.5), 2.5},
        // Whole numbers and booleans as integers.
        {"whole real", DefaultsValue(160.0), 160},
        {"true", DefaultsValue(true), 1},
        {"false", DefaultsValue(false), 0},
        {"date", DefaultsValue(date), 1'700'000'000.0},
        {"map",
         DefaultsValue(DefaultsValue::Dictionary{
             {"size", 12}, {"when", date}, {"names", DefaultsValue::Array{"a", "b"}}}),
         json{{"size", 12}, {"when", 1'700'000'000.0}, {"names", {"a", "b"}}}},
        // A colour kept as JSON in bytes comes out as that array.
        {"JSON in bytes", DefaultsValue(bytesOf("[0.2, 0.4, 1, 1]")), json::array({0.2, 0.4, 1, 1})},
        {"nested JSON in bytes", DefaultsValue(DefaultsValue::Array{bytesOf("{\"a\": [1]}")}), json::array({{{"a", {1}}}})},
        {"other bytes", DefaultsValue(DefaultsValue::Data{0x62, 0x70, 0x6c, 0x00}), "<4 bytes>"},
        {"empty bytes", DefaultsValue(DefaultsValue::Data{}), "<0 bytes>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encoded(c.value), c.expected) << c.name;
}

TEST(JsonValues, NestingIsBounded)
{
    DefaultsValue deep = DefaultsValue::Array{};
    for (int level = 0; level < maxJsonDepth + 10; ++level)
        deep = DefaultsValue::Array{deep};
    const json out = encoded(deep);
    int depth = 0;
    const json* cursor = &out;
    while (cursor->is_array()) {
        cursor = &(*cursor)[0];
        ++depth;
    }
    EXPECT_EQ(depth, maxJsonDepth);
    EXPECT_EQ(*cursor, "<too deep>");

    // JSON inside bytes nesting past the bound is not parsed into a tree.
    const std::string brackets = std::string(10'000, '[') + std::string(10'000, ']');
    EXPECT_EQ(encoded(DefaultsValue(bytesOf(brackets))), "<20000 bytes>");
}

TEST(JsonValues, PrettyTextIsIndentedWithSortedKeys)
{
    const auto value = jsonCompatibleValue(DefaultsValue::Dictionary{{"zeta", 1}, {"alpha", DefaultsValue::Dictionary{{"b", 2}, {"a", 1}}}});
    EXPECT_EQ(*jsonString(value, false), R"({"alpha":{"a":1,"b":2},"zeta":1})");
    EXPECT_EQ(*jsonString(value, true), "{\n  \"alpha\": {\n    \"a\": 1,\n    \"b\": 2\n  },\n  \"zeta\": 1\n}");
    // A text that is not UTF-8 cannot be encoded: no text, no exception.
    EXPECT_FALSE(jsonString(jsonCompatibleValue(DefaultsValue(std::string("\xff\xfe"))), false).has_value());
}
