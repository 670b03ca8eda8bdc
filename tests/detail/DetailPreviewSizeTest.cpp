#include "detail/DetailPreviewSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

DisplayConfig previewSizeConfig(double pointSize, DisplayOptions options = {})
{
    DisplayConfig config;
    config.pointSize = pointSize;
    config.options = options;
    config.content = DisplayContent::text("Handgloves");
    return config;
}

constexpr double previewSizeWidth = 800;

TEST(DetailPreviewSize, CollapsesAlongTheExpandedHeight)
{
    const DisplayConfig config = previewSizeConfig(48);
    ASSERT_EQ(DetailPreviewSize::expandedHeight(config, previewSizeWidth), 130); // 130.72 truncated
    struct Case {
        double offset;
        double pointSize;
    };
    for (const Case c : std::vector<Case>{{0, 48}, {65, 39}, {130, 30}, {500, 30}, {-39, 52.8}}) {
        DetailPreviewSize size;
        const auto result = size.previewSize(config, c.offset, previewSizeWidth);
        EXPECT_NEAR(result.pointSize, c.pointSize, 1e-9) << "offset " << c.offset;
        EXPECT_EQ(result.height, DetailPreviewSize::expandedHeight(previewSizeConfig(result.pointSize), previewSizeWidth));
        EXPECT_EQ(result.expandedCellHeight, 130);
        EXPECT_EQ(result.topCellHeight, 130);
        EXPECT_EQ(result.width, previewSizeWidth);
        EXPECT_EQ(size.height(config, c.offset, previewSizeWidth), result.height);
    }
}

TEST(DetailPreviewSize, SmallAndLockedSizesStay)
{
    struct Case {
        double pointSize;
        bool locked;
        double expected;
    };
    for (const Case c : std::vector<Case>{{24, false, 24}, {30, false, 30}, {36.5, true, 37}, {72, true, 72}}) {
        for (double offset : {-100.0, 0.0, 40.0, 1000.0}) {
            DetailPreviewSize size;
            size.isExpandLocked = c.locked;
            EXPECT_EQ(size.previewSize(previewSizeConfig(c.pointSize), offset, previewSizeWidth).pointSize, c.expected)
                << c.pointSize << " at " << offset;
        }
    }
}

TEST(DetailPreviewSize, ExpandedHeightHasAFloorAndFitsWithAutoSize)
{
    EXPECT_EQ(DetailPreviewSize::expandedHeight(previewSizeConfig(10), previewSizeWidth), 84);
    const DisplayConfig autoSized = previewSizeConfig(200, {DisplayOptions::autoSize});
    // Ten characters at 200 points are far wider than 300 points: the fit shrinks the height.
    const double narrow = DetailPreviewSize::expandedHeight(autoSized, 300);
    EXPECT_LT(narrow, DetailPreviewSize::expandedHeight(previewSizeConfig(200), 300));
    EXPECT_GE(narrow, 84);
    // Wider than the sample: no shrinking beyond the full size.
    EXPECT_EQ(DetailPreviewSize::expandedHeight(autoSized, 100000), 342);
    // A page narrower than the margins gives fit 0, never a negative height.
    EXPECT_EQ(DetailPreviewSize::expandedHeight(autoSized, 10), 84);
}

// After a switch of tab the header continues from the size it had, until
// the content has scrolled a full expanded height past the base.
TEST(DetailPreviewSize, BaseCarriesTheSizeAcrossAContentSwitch)
{
    const DisplayConfig config = previewSizeConfig(72);
    ASSERT_EQ(DetailPreviewSize::expandedHeight(config, previewSizeWidth), 164);
    DetailPreviewSize size;
    size.base = DetailPreviewSize::Base{40, 200};

    const double expectedHeight = size.height(config, 250, previewSizeWidth);
    EXPECT_EQ(size.base, (DetailPreviewSize::Base{40, 200})) << "height() leaves the base alone";
    const auto at250 = size.previewSize(config, 250, previewSizeWidth);
    EXPECT_NEAR(at250.pointSize, 40 - 10.0 * 50 / 164, 1e-9);
    EXPECT_NEAR(at250.pointSize, 36.95, 0.01);
    EXPECT_EQ(at250.height, expectedHeight);
    EXPECT_EQ(size.base, (DetailPreviewSize::Base{40, 200}));
    // t = 164 × (40 − 72) / (30 − 72) ≈ 125 lies below the base's offset: the
    // top cell is the expanded one.
    EXPECT_EQ(at250.topCellHeight, 164);

    const auto at400 = size.previewSize(config, 400, previewSizeWidth);
    EXPECT_FALSE(size.base.has_value());
    EXPECT_EQ(at400.pointSize, 30);
}

TEST(DetailPreviewSize, BaseNarrowsUpwardAndDropsWhenThePlainCurveCatchesUp)
{
    const DisplayConfig config = previewSizeConfig(72);
    DetailPreviewSize size;
    size.base = DetailPreviewSize::Base{40, 200};
    // Scrolling up to 150 (still above t ≈ 125) moves the base's offset with it.
    const auto at150 = size.previewSize(config, 150, previewSizeWidth);
    EXPECT_EQ(size.base, (DetailPreviewSize::Base{40, 150}));
    EXPECT_EQ(at150.pointSize, 40);
    // At 100 the offset lies below t and t below the base's offset: dropped,
    // the plain curve holds.
    const auto at100 = size.previewSize(config, 100, previewSizeWidth);
    EXPECT_FALSE(size.base.has_value());
    EXPECT_NEAR(at100.pointSize, 30 * (100.0 / 164) + 72 * (1 - 100.0 / 164), 1e-9);
}

// A base larger than the configured size (the user grew the preview meanwhile)
// has a negative catch-up offset: the top cell is measured at the base's size.
TEST(DetailPreviewSize, TopCellFollowsABaseTheCurveNeverReaches)
{
    const DisplayConfig config = previewSizeConfig(72);
    DetailPreviewSize size;
    size.base = DetailPreviewSize::Base{100, 50};
    const auto result = size.previewSize(config, 60, previewSizeWidth);
    ASSERT_TRUE(size.base.has_value());
    EXPECT_EQ(result.topCellHeight, DetailPreviewSize::expandedHeight(previewSizeConfig(100), previewSizeWidth));
    EXPECT_EQ(result.expandedCellHeight, 164);
}

} // namespace
