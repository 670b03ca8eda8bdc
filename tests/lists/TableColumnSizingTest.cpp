#include "lists/TableColumnSizing.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace glyphora;

TEST(TableColumnSizing, AShownColumnGetsItsDefaultsShareOfTheVisibleWidth)
{
    // Visible widths adding up to 600 with defaults adding up to 300 (name
    // 200, fontVariant 100): the shown fontVariant gets 200.
    ASSERT_EQ(makeTableColumn(FontTableColumn::name).width, 200);
    ASSERT_EQ(makeTableColumn(FontTableColumn::fontVariant).width, 100);
    std::vector<SharedColumn> visible{{FontTableColumn::name, 500}, {FontTableColumn::fontVariant, 100}};
    EXPECT_DOUBLE_EQ(sharedWidth(FontTableColumn::fontVariant, visible, 100), 200);

    // A column that is no kind adds its width but no default.
    visible.push_back({std::nullopt, 300});
    EXPECT_DOUBLE_EQ(sharedWidth(FontTableColumn::fontVariant, visible, 100), 300);
    // Without any kind there is nothing to share by.
    EXPECT_DOUBLE_EQ(sharedWidth(FontTableColumn::weight, {{std::nullopt, 300}}, 80), 80);
}

TEST(TableColumnSizing, FittingSpreadsTheDifferenceWithinTheBounds)
{
    struct Case {
        const char* name;
        std::vector<FitColumn> columns;
        double available;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"grow in proportion", {{100, 50, 1000}, {300, 50, 1000}}, 800, {200, 600}},
        {"shrink in proportion", {{100, 50, 1000}, {300, 50, 1000}}, 200, {50, 150}},
        {"a capped column passes the rest on", {{100, 50, 120}, {100, 50, 1000}}, 400, {120, 280}},
        {"fixed and hidden columns keep their width",
         {{30, 30, 30, true, false}, {100, 50, 1000, false, true}, {100, 50, 1000}},
         330,
         {30, 100, 300}},
        {"everything at its minimum", {{100, 80, 1000}, {100, 80, 1000}}, 10, {80, 80}},
        {"nothing to resize", {{30, 30, 30, true, false}}, 500, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto widths = sizeColumnsToFit(c.columns, c.available);
        ASSERT_EQ(widths.size(), c.expected.size());
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.expected[i], 0.5) << i;
    }
}

TEST(TableColumnSizing, ContentFitStopsAtTheMaximumAndSkipsRowsWithoutAMeasure)
{
    std::vector<std::optional<double>> rows{40.2, std::nullopt, 150.0, 90.0};
    auto measure = [&](int row) { return rows[static_cast<std::size_t>(row)]; };
    ContentFit fit = fitToContent(50, 1000, 4, measure);
    EXPECT_EQ(fit.width, 156);
    EXPECT_EQ(fit.measured, 4);

    fit = fitToContent(50, 120, 4, measure);
    EXPECT_EQ(fit.width, 120);
    EXPECT_EQ(fit.measured, 3) << "the row that reached the maximum is the last measured";

    fit = fitToContent(30, 30, 4, measure);
    EXPECT_EQ(fit.width, 30);
    EXPECT_EQ(fit.measured, 0);

    fit = fitToContent(60, 1000, 0, measure);
    EXPECT_EQ(fit.width, 60) << "no rows: the minimum";
}

TEST(TableColumnSizing, ContentWidthCountsMinimaOfAutoresizingColumnsAndWidthsOfTheOthers)
{
    std::vector<ContentColumn> columns{{true, true, 100, 300}, {true, false, 30, 30}, {false, true, 80, 200}};
    EXPECT_EQ(contentWidth(columns, 3, 10), 100 + 3 + 30 + 3 + 20);
    EXPECT_EQ(contentWidth({}, 3, 10), 20);
}

TEST(TableColumnSizing, TheModeInForceFollowsThePreferenceEveryTime)
{
    Preferences prefs(glyphora::testing::scratchDefaults("fit"));
    auto overview = AutoSizeConfig::configurable(AutoSize::fitParentSoft, AutoSize::none, Preferences::overviewTableFit());
    EXPECT_EQ(overview.effective(prefs), AutoSize::fitParentSoft);
    prefs.set(false, Preferences::overviewTableFit());
    EXPECT_EQ(overview.effective(prefs), AutoSize::none);
    auto detail =
        AutoSizeConfig::configurable(AutoSize::fitParentForced, AutoSize::fitContent, Preferences::detailListStyleTableFit());
    EXPECT_EQ(detail.effective(prefs), AutoSize::fitContent);
    EXPECT_EQ(AutoSizeConfig::always(AutoSize::fitContent).effective(prefs), AutoSize::fitContent);
    EXPECT_FALSE(autoresizesColumns(AutoSize::none));
    EXPECT_TRUE(autoresizesColumns(AutoSize::fitContent));
}
