#include "lists/TableViewBuilder.h"

#include "storage/repos/ActivationRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

using namespace glyphora;
using namespace std::chrono;
using Variant = TableCellText::Variant;

namespace {

// 5 March 2024, 14:07:09 UTC.
Date builderMoment()
{
    return Date(sys_days(year(2024) / March / 5) + hours(14) + minutes(7) + seconds(9));
}

const std::string narrowSpace = "\u202F"; // ICU's space before AM/PM in en_US

class TableViewBuilderTest : public ::testing::Test {
protected:
    TableViewBuilder builder{"en_US", "UTC"};
};

} // namespace

TEST_F(TableViewBuilderTest, DateCellsShowTheMediumDateWithTheTimeInTheToolTip)
{
    const std::string timeText = "Mar 5, 2024, 2:07" + narrowSpace + "PM";
    struct Case {
        const char* name;
        std::optional<Date> date;
        std::optional<std::string> prefix;
        TableCellText expected;
    };
    const Case cases[] = {
        {"with a prefix", builderMoment(), "Imported", {"Mar 5, 2024", Variant::value, "Imported " + timeText, {}, false}},
        {"without a prefix", builderMoment(), std::nullopt, {"Mar 5, 2024", Variant::value, timeText, {}, false}},
        {"no date", std::nullopt, "Imported", {"\u2013", Variant::regular, std::nullopt, {}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(builder.dateCell(c.date, c.prefix), c.expected);
    }
}

TEST_F(TableViewBuilderTest, LastActivationTellsSystemApproximateAndExactDatesApart)
{
    const Date exact = builderMoment();
    const Date approximate = exact - milliseconds(500);
    struct Case {
        const char* name;
        std::optional<Date> date;
        TableCellText expected;
    };
    const Case cases[] = {
        {"the system mark, 0 s since 1970", Date(), {"\u221E", Variant::regular, "Activated by System", {}, false}},
        {"half a second off a whole second since 2001",
         approximate,
         {"\u2936 Mar 2024", Variant::value, "Last Activated Before Mar 5, 2024", {}, false}},
        {"a whole second",
         exact,
         {"Mar 5, 2024", Variant::value, "Last Activated Mar 5, 2024, 2:07" + narrowSpace + "PM", {}, false}},
        {"never activated", std::nullopt, {"\u2013", Variant::regular, std::nullopt, {}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(builder.lastActivatedCell(c.date), c.expected);
    }
}

TEST_F(TableViewBuilderTest, WhatTheStoreRecordsForAnEstimatedActivationReadsAsApproximate)
{
    // The store keeps dates as seconds since 1970 in a double; the estimate
    // must survive that round trip.
    const Date recorded = ActivationRepo::ActivationMeta::approximateNow().date;
    const double stored = duration<double>(recorded.time_since_epoch()).count();
    const Date reread(round<Date::duration>(duration<double>(stored)));
    EXPECT_EQ(builder.lastActivatedCell(reread).text.rfind("\u2936 ", 0), 0u);
    EXPECT_EQ(builder.lastActivatedCell(ActivationRepo::systemActivationDate).text, "\u221E");
}

TEST_F(TableViewBuilderTest, ListCellsJoinValuesAndCountThemFromTwoOn)
{
    struct Case {
        const char* name;
        std::vector<std::string> values;
        bool iconTrailing;
        TableCellText expected;
    };
    const Case cases[] = {
        {"one value, no count", {"Adobe"}, false, {"Adobe", Variant::value, {}, {}, true}},
        {"three values", {"A", "B", "C"}, false, {"A \u2022 B \u2022 C", Variant::value, {}, "3", true}},
        {"a trailing icon gives way to the count", {"A", "B"}, true, {"A \u2022 B", Variant::value, {}, "2", false}},
        {"a trailing icon stays without a count", {"A"}, true, {"A", Variant::value, {}, {}, true}},
        {"no values", {}, false, {"\u2013", Variant::regular, {}, {}, true}},
        {"only an empty value", {""}, false, {"\u2013", Variant::value, {}, {}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(builder.listCell(c.values, Variant::value, true, c.iconTrailing), c.expected);
    }
    EXPECT_FALSE(builder.listCell({"A"}, Variant::techValue, false, false).showsIcon);
}

TEST_F(TableViewBuilderTest, RangeCellsShowWholeWeightsInTheSupplement)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> weights;
        std::string supplement;
    };
    const Case cases[] = {
        {"light to bold", {0.4, -0.4}, "200\u2013700"},
        {"one regular weight", {0}, "400"},
        {"equal weights", {0.4, 0.4, nan}, "700"},
        {"NaN values only", {nan, nan}, "\u2013"},
        {"nothing", {}, "\u2013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableCellText cell = builder.rangeCell(c.weights);
        EXPECT_EQ(cell.supplement, c.supplement);
        EXPECT_EQ(cell.text, "");
        EXPECT_EQ(cell.variant, Variant::regular);
    }
}

TEST_F(TableViewBuilderTest, NamesCellsShowTheCommonBeginningMarkedWhenShortened)
{
    const std::u32string spaceAndHyphen = U" -";
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::optional<std::u32string_view> separators;
        bool markShortened;
        std::string text;
    };
    const Case cases[] = {
        {"hyphenated, no separators", {"Inter-Bold", "Inter-Light"}, std::nullopt, true, "Inter-\u2217"},
        {"hyphenated, space and hyphen", {"Inter-Bold", "Inter-Light"}, spaceAndHyphen, true, "Inter\u2217"},
        {"one name is itself", {"Inter-Bold"}, std::nullopt, true, "Inter-Bold"},
        {"nothing in common", {"Arial", "Times"}, std::nullopt, true, "\u2217"},
        {"nothing in common, unmarked", {"Arial", "Times"}, std::nullopt, false, "\u2217"},
        {"shortened but unmarked", {"Inter-Bold", "Inter-Light"}, std::nullopt, false, "Inter-"},
        {"the same name twice", {"Inter", "Inter"}, std::nullopt, true, "Inter"},
        {"no names", {}, std::nullopt, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableCellText cell = builder.namesCell(c.names, c.separators, c.markShortened);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.variant, Variant::regular);
        EXPECT_FALSE(cell.supplement);
    }
}

TEST(TableViewBuilderText, LongNotesAreCutAndPutOnOneLine)
{
    std::string note;
    for (int i = 0; i < 40; ++i)
        note += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n\n"; // 9 characters each
    note += std::string(400 - note.size(), 'x');
    ASSERT_EQ(note.size(), 400u);
    auto cut = TableViewBuilder::shortened(note, 300);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 300u + std::string("\u2026").size());
    EXPECT_EQ(cut->find('\n'), std::string::npos);
    EXPECT_EQ(cut->substr(0, 18), "line 00  line 01  ");
    EXPECT_EQ(cut->substr(cut->size() - 3), "\u2026");

    EXPECT_EQ(TableViewBuilder::shortened(std::nullopt, 300), std::nullopt);
    EXPECT_EQ(TableViewBuilder::shortened(std::string("a\r\nb\u2028c"), 300), "a  b c");
    // Characters, not bytes: 5 accented letters stay whole.
    EXPECT_EQ(TableViewBuilder::shortened(std::string("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"), 5),
              "\u00e9\u00e9\u00e9\u00e9\u00e9\u2026");
    EXPECT_EQ(TableViewBuilder::shortened(std::string(300, 'n'), 300), std::string(300, 'n'));
}

TEST(TableViewBuilderText, OrderingsAreTheStandardStringOrderAndItsReverse)
{
    EXPECT_TRUE(TableViewBuilder::ascending("Arial", "arial"));
    EXPECT_FALSE(TableViewBuilder::ascending("b", "a"));
    EXPECT_TRUE(TableViewBuilder::descending("b", "a"));
    EXPECT_FALSE(TableViewBuilder::descending("a", "a"));
}
