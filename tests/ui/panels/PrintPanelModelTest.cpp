#include "ui/panels/PrintPanelModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

constexpr std::int64_t underlineBit = 0x2;

TEST(PrintPanelModel, ReadsTheSwitchesFromTheOptionBits)
{
    const PrintPanelModel model(PrintPanelModel::gridBit | PrintPanelModel::metricsBit | underlineBit, 36.5, -2);
    EXPECT_FLOAT_EQ(model.fontSize(), 36.5f);
    EXPECT_FLOAT_EQ(model.tracking(), -2.f);
    EXPECT_FALSE(model.autoSize());
    EXPECT_TRUE(model.grid());
    EXPECT_TRUE(model.metrics());
    EXPECT_EQ(model.baseOptions(), 0x206);
}

// The derived options keep the other bits of the base and take the three
// switches from the panel, not from the bits given at creation.
TEST(PrintPanelModel, DisplayOptionsFollowTheSwitches)
{
    PrintPanelModel model(PrintPanelModel::autoSizeBit | underlineBit, 12, 0);
    model.setAutoSize(false);
    model.setMetrics(true);
    EXPECT_EQ(model.displayOptions(), underlineBit | PrintPanelModel::metricsBit);
    model.setGrid(true);
    EXPECT_EQ(model.displayOptions(), underlineBit | PrintPanelModel::metricsBit | PrintPanelModel::gridBit);
    EXPECT_EQ(model.baseOptions(), PrintPanelModel::autoSizeBit | underlineBit);
}

TEST(PrintPanelModel, AnnouncesEachChangeOnceAfterStoringIt)
{
    PrintPanelModel model(0, 12, 0);
    std::vector<float> seen;
    auto subscription = model.subscribe([&](const Void&) { seen.push_back(model.fontSize()); });
    model.setFontSize(24);
    model.setFontSize(24);  // no change, no announcement
    model.setTracking(5);
    model.setGrid(true);
    model.setGrid(true);
    model.setFontSize(std::nanf(""));
    model.setFontSize(std::nanf(""));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 24);
    EXPECT_TRUE(std::isnan(seen[3]));
}

std::vector<PrintSummaryItem> summaryOf(std::int64_t options, double size, double tracking)
{
    return printSummaryItems(PrintPanelModel(options, size, tracking));
}

TEST(PrintSummary, ListsSizeTrackingAndTheSwitchesThatAreOn)
{
    const std::int64_t grid = PrintPanelModel::gridBit, metrics = PrintPanelModel::metricsBit,
                       autoSize = PrintPanelModel::autoSizeBit;
    const struct {
        const char* name;
        std::int64_t options;
        double size;
        double tracking;
        std::vector<PrintSummaryItem> items;
    } cases[] = {
        {"truncated toward zero, the minus sign kept", 0, 12.7, -5.5,
         {{"Font Size", "12"}, {"Tracking", "-5"}}},
        {"grid and metrics", grid | metrics, 48, 0,
         {{"Font Size", "48"}, {"Tracking", "0"}, {"Display Options", "Grid, Metrics"}}},
        {"all three, auto size first", metrics | grid | autoSize, 48, 0,
         {{"Font Size", "48"}, {"Tracking", "0"}, {"Display Options", "Auto Size, Grid, Metrics"}}},
        {"other bits only: an empty description", underlineBit, 48, 0,
         {{"Font Size", "48"}, {"Tracking", "0"}, {"Display Options", ""}}},
        {"a tracking just above -1 is 0", 0, 8, -0.9, {{"Font Size", "8"}, {"Tracking", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summaryOf(c.options, c.size, c.tracking), c.items);
    }
}

TEST(PrintSummary, ValuesWithoutAWholeNumberAreLeftEmpty)
{
    const struct {
        double value;
        std::string text;
    } cases[] = {
        {12.7, "12"},
        {-5.5, "-5"},
        {-0.5, "0"},
        {std::nan(""), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
        {1e19, ""},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(truncatedDecimal(c.value), c.text);
    }
}

} // namespace
