#include "detail/DetailPrintPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glyphora;

namespace {

DisplayConfig printPageConfig(double pointSize, std::string text = "Handgloves", DisplayOptions options = {})
{
    DisplayConfig config;
    config.pointSize = pointSize;
    config.content = DisplayContent::text(std::move(text));
    config.options = options;
    return config;
}

TEST(DetailPrintPage, PreviewHeight)
{
    struct Case {
        double pointSize;
        double expected;
    };
    // 24 × 1.39 + 64 = 97.36 truncated; 10 points stay at the floor of 84; a
    // size of 0 or below prints as 8 points.
    for (const Case c : std::vector<Case>{{24, 97}, {10, 84}, {48, 130}, {0, 84}, {-5, 84}})
        EXPECT_EQ(DetailPrintPage::previewHeight(printPageConfig(c.pointSize), 500), c.expected) << c.pointSize;
    EXPECT_EQ(DetailPrintPage::pointSize(printPageConfig(0)), 8);
    EXPECT_EQ(DetailPrintPage::pointSize(printPageConfig(-1)), 8);
    EXPECT_EQ(DetailPrintPage::pointSize(printPageConfig(12.5)), 12.5);
}

TEST(DetailPrintPage, AutoSizeShrinksLongSamplesOnly)
{
    const DisplayOptions autoSize{DisplayOptions::autoSize};
    const std::string longText(60, 'x');
    const double shrunk = DetailPrintPage::previewHeight(printPageConfig(72, longText, autoSize), 300);
    EXPECT_LT(shrunk, DetailPrintPage::previewHeight(printPageConfig(72, longText), 300));
    EXPECT_GE(shrunk, 84);
    // A short sample (scale above 1) keeps its full size.
    EXPECT_EQ(DetailPrintPage::previewHeight(printPageConfig(72, "Ag", autoSize), 600), 164);
}

TEST(DetailPrintPage, TablePlacement)
{
    struct Case {
        double page;
        DetailPrintPage::TablePlacement expected;
    };
    for (const Case c : std::vector<Case>{{400, {300, 50}}, {1000, {700, 150}}, {250, {250, 0}}, {301, {300, 1}}})
        EXPECT_EQ(DetailPrintPage::tablePlacement(c.page), c.expected) << c.page;
}

TEST(DetailPrintPage, LayoutStacksPreviewFrameAndTable)
{
    const auto frames = DetailPrintPage::layout(printPageConfig(24), 400, 100);
    EXPECT_EQ(frames.preview, (Rect{{0, 0}, {400, 97}}));
    EXPECT_EQ(frames.table, (Rect{{0, 20}, {300, 102}}));
    EXPECT_EQ(frames.border, (Rect{{50, 117}, {300, 142}}));
    EXPECT_EQ(frames.pageHeight, 97 + 20 + 142 + 20);
}

TEST(DetailPrintPage, LongValuesAreCut)
{
    const std::string exact(300, 'a');
    EXPECT_EQ(DetailPrintPage::printedValue(exact), exact);
    EXPECT_EQ(DetailPrintPage::printedValue(std::string(1000, 'b')), std::string(300, 'b') + "\u2026");
    // Characters, not bytes: 300 two-byte letters stay whole, and a cut never
    // splits a letter with its combining mark.
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\u00e4";
    EXPECT_EQ(DetailPrintPage::printedValue(umlauts), umlauts);
    std::string combined;
    for (int i = 0; i < 301; ++i)
        combined += "a\u0308";
    const std::string cut = DetailPrintPage::printedValue(combined);
    EXPECT_EQ(cut, combined.substr(0, 300 * 3) + "\u2026");

    const auto rows = DetailPrintPage::printedRows({{std::string(400, 'k'), std::string(400, 'v')}});
    EXPECT_EQ(rows[0].first, std::string(400, 'k')) << "keys are never cut";
    EXPECT_EQ(rows[0].second, std::string(300, 'v') + "\u2026");
}

} // namespace
