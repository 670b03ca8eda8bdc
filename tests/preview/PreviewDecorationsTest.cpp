// The compared line's size and start for each fit mode, and which guide
// lines are drawn where.

#include "preview/PreviewDecorations.h"

#include <gtest/gtest.h>

using namespace glyphora;
using Fit = DisplayConfig::CompareFit;
using Alignment = DisplayConfig::Alignment;
using Guide = PreviewDecorations::Guide;

TEST(PreviewDecorationsTest, CompareFitModes)
{
    // The main line: 40 points, 200 wide from x = 50, ink 0.7 above the baseline per point.
    const PreviewDecorations::MainLine main{40, 200, 50, 62.5, NormSize{.typoWidth = 5, .visibleAsc = 0.7}};
    const NormSize same{.typoWidth = 4, .visibleAsc = 0.7};
    const NormSize tall{.typoWidth = 4, .visibleAsc = 1.0};
    const NormSize low{.typoWidth = 4, .visibleAsc = 0.35};
    struct Case {
        const char* what;
        Fit fit;
        Alignment alignment;
        NormSize compared;
        double size, x;
    };
    for (const Case& c : std::vector<Case>{
             {"none: same size from the left end", Fit::none, Alignment::left, same, 40, 50},
             {"none, centred: still from the left end", Fit::none, Alignment::center, same, 40, 50},
             {"none, right: ends where the main line ends", Fit::none, Alignment::right, same, 40, 90},
             {"width: as wide as the main line", Fit::width, Alignment::right, same, 50, 50},
             {"width without a width", Fit::width, Alignment::left, NormSize{.visibleAsc = 0.7}, 40, 50},
             {"height: same ink height", Fit::height, Alignment::center, same, 40, 70},
             {"height: lower ink grows", Fit::height, Alignment::left, low, 80, 50},
             {"height, right", Fit::height, Alignment::right, same, 40, 90},
             {"height without ink above", Fit::height, Alignment::left, NormSize{.typoWidth = 4}, 40, 50},
             {"auto: similar proportions fit the width", Fit::automatic, Alignment::center, same, 50, 50},
             {"auto: a much taller sample fits the height", Fit::automatic, Alignment::center, tall, 28, 94},
             // Ink only below the baseline sets no height limit (and never a negative size).
             {"auto: no ink above the baseline", Fit::automatic, Alignment::left,
              NormSize{.typoWidth = 4, .visibleAsc = -0.1}, 50, 50},
             {"auto: nothing measured", Fit::automatic, Alignment::left, NormSize {}, 40, 50},
         }) {
        const auto line = PreviewDecorations::compareLine(c.fit, c.alignment, main, c.compared, 0);
        EXPECT_DOUBLE_EQ(line.size, c.size) << c.what;
        EXPECT_DOUBLE_EQ(line.x, c.x) << c.what;
        EXPECT_GT(line.size, 0) << c.what;
    }
    // Auto: the room above the baseline limits a low cell.
    const PreviewDecorations::MainLine lowCell{40, 200, 50, 10, NormSize{.typoWidth = 5, .visibleAsc = 0.7}};
    EXPECT_DOUBLE_EQ(PreviewDecorations::compareLine(Fit::automatic, Alignment::left, lowCell, same, 0).size, 10 / 0.7);
    // Tracking widens the compared line: extra 1 per point makes it 5 wide.
    EXPECT_DOUBLE_EQ(PreviewDecorations::compareLine(Fit::width, Alignment::left, main, same, 1).size, 40);
}

TEST(PreviewDecorationsTest, GuidesLeaveOutNeighboursWithinTwoPoints)
{
    using Kind = Guide::Kind;
    const PreviewDecorations::Metrics plain{0.8, 0.7, 0.5, 0.2};
    struct Case {
        const char* what;
        PreviewDecorations::Metrics metrics;
        double size;
        std::vector<Kind> kinds;
    };
    const std::vector<Kind> all{Kind::descender, Kind::ascender, Kind::capHeight, Kind::xHeight, Kind::baseline};
    for (const Case& c : std::vector<Case>{
             {"all five", plain, 40, all},
             {"cap height near the x-height",
              {0.8, 0.52, 0.5, 0.2},
              40,
              {Kind::descender, Kind::ascender, Kind::xHeight, Kind::baseline}},
             {"cap height just over 2 away is kept", {0.8, 0.56, 0.5, 0.2}, 40, all},
             {"ascender near the cap height",
              {0.72, 0.7, 0.5, 0.2},
              40,
              {Kind::descender, Kind::capHeight, Kind::xHeight, Kind::baseline}},
             {"descender near the baseline",
              {0.8, 0.7, 0.5, 0.04},
              40,
              {Kind::ascender, Kind::capHeight, Kind::xHeight, Kind::baseline}},
             {"tiny size: x-height and baseline only", plain, 2, {Kind::xHeight, Kind::baseline}},
         }) {
        std::vector<Kind> kinds;
        for (const Guide& guide : PreviewDecorations::guides(c.metrics, c.size, 62.5, 100))
            kinds.push_back(guide.kind);
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }

    // Heights above the bottom edge, snapped down to half points, and their colours.
    const auto guides = PreviewDecorations::guides(plain, 40, 61.875, 99);
    ASSERT_EQ(guides.size(), 5u);
    const std::vector<double> heights{29.0, 69.0, 65.0, 57.0, 37.0};
    const std::vector<Guide::Role> roles{Guide::Role::labelAction, Guide::Role::labelAction, Guide::Role::label,
                                         Guide::Role::primary, Guide::Role::secondary};
    for (std::size_t i = 0; i < guides.size(); ++i) {
        EXPECT_DOUBLE_EQ(guides[i].y, heights[i]) << i;
        EXPECT_EQ(guides[i].role, roles[i]) << i;
    }
}
