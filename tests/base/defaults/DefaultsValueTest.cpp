#include "base/defaults/Base64.h"
#include "base/defaults/DefaultsValue.h"

#include <gtest/gtest.h>

#include <limits>

using namespace glyphora;

namespace {
const DefaultsValue bytes = DefaultsValue::Data{1, 2};
const DefaultsValue date = DefaultsValue::Date{};
const DefaultsValue list = DefaultsValue::Array{"a"};
const DefaultsValue map = DefaultsValue::Dictionary{{"a", "b"}};
} // namespace

TEST(DefaultsValueReadings, Boolean)
{
    struct Case {
        DefaultsValue value;
        std::optional<bool> expected;
    };
    const std::vector<Case> cases = {
        {true, true},     {0, false},       {-3, true},      {0.0, false},    {0.25, true},
        {"YES", true},    {" true ", true}, {"True", true},  {"no", false},   {"false", false},
        {"12", true},     {"0", false},     {"banana", false}, {"", false},
        {bytes, std::nullopt}, {date, std::nullopt}, {list, std::nullopt}, {map, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].value.boolReading(), cases[i].expected);
    }
}

TEST(DefaultsValueReadings, Numbers)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        DefaultsValue value;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    const std::vector<Case> cases = {
        {true, 1, 1.0},
        {7, 7, 7.0},
        {2.9, 2, 2.9},
        {-2.9, -2, -2.9},
        {1e300, max, 1e300},
        {-1e300, min, -1e300},
        {"  42abc", 42, 42.0},
        {"-17.5", -17, -17.5},
        {"+8", 8, 8.0},
        {"99999999999999999999", max, 1e20},
        {"size", 0, 0.0},
        {"", 0, 0.0},
        {bytes, std::nullopt, std::nullopt},
        {list, std::nullopt, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].value.integerReading(), cases[i].integer);
        EXPECT_EQ(cases[i].value.realReading(), cases[i].real);
    }
}

TEST(DefaultsValueReadings, TextsListsAndMaps)
{
    EXPECT_EQ(DefaultsValue("x").stringReading(), "x");
    EXPECT_EQ(DefaultsValue(12).stringReading(), "12");
    EXPECT_EQ(DefaultsValue(0.5).stringReading(), "0.5");
    EXPECT_EQ(DefaultsValue(true).stringReading(), "1");
    EXPECT_EQ(list.stringReading(), std::nullopt);

    EXPECT_EQ(list.stringArrayReading(), std::vector<std::string>{"a"});
    EXPECT_EQ(DefaultsValue(DefaultsValue::Array{}).stringArrayReading(), std::vector<std::string>{});
    // One number among texts spoils the whole list.
    EXPECT_EQ(DefaultsValue(DefaultsValue::Array{"a", 1, "b"}).stringArrayReading(), std::nullopt);
    EXPECT_EQ(DefaultsValue("a,b").stringArrayReading(), std::nullopt);

    EXPECT_EQ((map.stringDictionaryReading()), (std::map<std::string, std::string>{{"a", "b"}}));
    EXPECT_EQ(DefaultsValue(DefaultsValue::Dictionary{{"a", 1}}).stringDictionaryReading(), std::nullopt);

    EXPECT_EQ(bytes.dataReading(), (DefaultsValue::Data{1, 2}));
    EXPECT_EQ(DefaultsValue("AQI=").dataReading(), std::nullopt);
    EXPECT_EQ(date.dateReading(), DefaultsValue::Date{});
    EXPECT_EQ(DefaultsValue(0.0).dateReading(), std::nullopt);
}

TEST(Base64, EncodesAndDecodesStrictly)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{0, 0xff, 0xfe, 0x10}, "AP/+EA=="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64::encode(bytes), text);
        EXPECT_EQ(base64::decode(text), bytes);
    }
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm 9v", "Zm9v\n", "Zg==Zg==", "Zm-v", "Zm_v", "=Zm9"})
        EXPECT_EQ(base64::decode(bad), std::nullopt) << bad;
}
