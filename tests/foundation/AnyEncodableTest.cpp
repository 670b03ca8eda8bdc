#include "foundation/AnyEncodable.h"

#include <gtest/gtest.h>

#include <limits>

using namespace glyphora;
using json = nlohmann::json;

TEST(AnyEncodable, AddsNoLevelOfNesting)
{
    EXPECT_EQ(json(AnyEncodable(std::string("text"))), json("text"));
    EXPECT_EQ(json(AnyEncodable(44)), json(44));
    EXPECT_EQ(json(AnyEncodable(std::vector<int>{1, 2})), json::array({1, 2}));

    std::map<std::string, AnyEncodable> segment{{"size", 44}, {"theme", std::string("night")}, {"on", true}};
    EXPECT_EQ(json(segment), json({{"size", 44}, {"theme", "night"}, {"on", true}}));

    // A wrapped list of wrapped values encodes like the list itself.
    std::vector<AnyEncodable> list{AnyEncodable(1), AnyEncodable(std::string("a"))};
    EXPECT_EQ(json(AnyEncodable(list)), json(list));
    EXPECT_EQ(json(list), json::array({1, "a"}));

    // Copies encode the same.
    AnyEncodable original(2.5);
    AnyEncodable copy = original;
    EXPECT_EQ(json(copy), json(2.5));
}

TEST(AnyEncodable, EncodingErrorsPassOnUnchanged)
{
    // Invalid UTF-8 cannot be written out as JSON text.
    json encoded = AnyEncodable(std::string("\xff"));
    EXPECT_THROW((void)encoded.dump(), json::type_error);
}

TEST(AnyEncodable, DefaultsValuesStandForTextsNumbersAndDates)
{
    struct Case {
        DefaultsValue value;
        std::optional<json> encoded;
    };
    const std::vector<Case> cases = {
        {"name", json("name")},
        {3.0, json(3)},
        {2.5, json(2.5)},
        {-7, json(-7)},
        {-7.0, json(-7)},
        {-0.5, json(-0.5)},
        {true, json(1)},
        {false, json(0)},
        {1e300, json(1e300)},
        {DefaultsValue::Date(std::chrono::seconds(86400)), json(86400.0)},
        {DefaultsValue::Data{1}, std::nullopt},
        {DefaultsValue::Array{"a"}, std::nullopt},
        {DefaultsValue::Dictionary{}, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const auto wrapped = encodable(cases[i].value);
        ASSERT_EQ(wrapped.has_value(), cases[i].encoded.has_value());
        if (wrapped) {
            const json encoded = *wrapped;
            EXPECT_EQ(encoded, *cases[i].encoded);
            EXPECT_EQ(encoded.type(), cases[i].encoded->type()); // 3 is an integer, not 3.0
        }
    }
    // Not-a-number and infinity have no integer value: they stay reals.
    EXPECT_TRUE(json(*encodable(std::numeric_limits<double>::infinity())).is_number_float());
}
