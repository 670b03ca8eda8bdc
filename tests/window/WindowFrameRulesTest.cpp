#include "window/WindowFrameRules.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// A 1280 × 1000 screen whose top 40 and bottom 160 pixels are panels.
const ScreenArea panelledScreen{Rect{{0, 0}, {1280, 1000}}, Rect{{0, 40}, {1280, 800}}};

TEST(WindowFrameRules, AFrameTallerThanTheScreenCanShowIsCutToItKeepingItsTopEdge)
{
    const auto available = WindowFrameRules::availableContentSize(false, panelledScreen);
    const auto constrained = WindowFrameRules::constrain(Rect{{100, 60}, {900, 1000}}, available);
    EXPECT_EQ(constrained.frame, (Rect{{100, 60}, {900, 800}}));
    EXPECT_EQ(constrained.heightLimit, 800);

    // A later frame that fits releases the limit and is kept as it is.
    const auto fitting = WindowFrameRules::constrain(Rect{{100, 60}, {900, 600}}, available);
    EXPECT_EQ(fitting.frame, (Rect{{100, 60}, {900, 600}}));
    EXPECT_EQ(fitting.heightLimit, std::nullopt);
    // Exactly as tall as the screen allows: no limit.
    EXPECT_EQ(WindowFrameRules::constrain(Rect{{0, 40}, {900, 800}}, available).heightLimit, std::nullopt);
}

TEST(WindowFrameRules, FullScreenMeasuresTheWholeScreenAndNoScreenLimitsNothing)
{
    EXPECT_EQ(WindowFrameRules::availableContentSize(true, panelledScreen), (Size{1280, 1000}));
    EXPECT_EQ(WindowFrameRules::availableContentSize(false, panelledScreen), (Size{1280, 800}));
    EXPECT_EQ(WindowFrameRules::availableContentSize(false, std::nullopt), std::nullopt);

    const Rect tall{{0, 0}, {900, 5000}};
    EXPECT_EQ(WindowFrameRules::constrain(tall, std::nullopt).frame, tall);
    EXPECT_EQ(WindowFrameRules::constrain(tall, std::nullopt).heightLimit, std::nullopt);
}

TEST(WindowFrameRules, TheFirstFrameIsTheDefaultSizeCentredInTheAvailableArea)
{
    EXPECT_EQ(WindowFrameRules::centredFrame(panelledScreen), (Rect{{200, 65}, {880, 750}}));
    // A screen smaller than the default (a laptop at scale 2): the frame is
    // the whole area, never above, left of or beyond it.
    const ScreenArea small{Rect{{0, 0}, {800, 600}}, Rect{{0, 30}, {800, 570}}};
    EXPECT_EQ(WindowFrameRules::centredFrame(small), (Rect{{0, 30}, {800, 570}}));
    // Narrower only: the height stays and the frame is centred vertically.
    const ScreenArea narrow{Rect{{0, 0}, {800, 1000}}, Rect{{0, 0}, {800, 1000}}};
    EXPECT_EQ(WindowFrameRules::centredFrame(narrow), (Rect{{0, 125}, {800, 750}}));
}

} // namespace
