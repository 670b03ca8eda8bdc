#include "ui/controls/SliderGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace glyphora;

namespace {

SliderGeometry sliderOf(double width, double minValue, double maxValue, bool rtl = false)
{
    return SliderGeometry{width, minValue, maxValue, rtl};
}

} // namespace

TEST(SliderGeometry, KnobTravelsBetweenTheEndInsetsAndMirrorsRightToLeft)
{
    struct Case {
        const char* name;
        SliderGeometry slider;
        double value;
        double position;
    };
    const double lowest = std::numeric_limits<double>::lowest();
    const Case cases[] = {
        {"minimum at 8.5", sliderOf(217, 0, 100), 0, 8.5},
        {"maximum at W - 8.5", sliderOf(217, 0, 100), 100, 208.5},
        {"middle", sliderOf(217, 0, 100), 50, 108.5},
        {"rtl minimum at W - 8.5", sliderOf(217, 0, 100, true), 0, 208.5},
        {"rtl maximum at 8.5", sliderOf(217, 0, 100, true), 100, 8.5},
        {"beyond the range clamped to the view", sliderOf(217, 0, 100), 1000, 217},
        {"far below the range clamped to 0", sliderOf(217, 0, 100), -1000, 0},
        {"lowest value at the leading edge", sliderOf(217, -100, 100), lowest, 0},
        {"lowest value rtl at the right edge", sliderOf(217, -100, 100, true), lowest, 217},
        {"empty range: every value at the start", sliderOf(217, 5, 5), 80, 8.5},
        {"empty range rtl", sliderOf(217, 5, 5, true), 80, 208.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.slider.position(c.value), c.position);
    }
}

TEST(SliderGeometry, PointerToValueWithMarkersHoldingAndSnapping)
{
    // 217 px wide: the travel is 200 px, so a pointer at x stands for the
    // fraction (x - 8.5) / 200.
    const auto at = [](double fraction) { return 8.5 + fraction * 200; };
    struct Case {
        const char* name;
        SliderGeometry slider;
        std::vector<double> markers;
        double current;
        double pointerFraction;
        bool snap;
        double expected;
    };
    const Case cases[] = {
        {"marker at 0 holds at 0.48", sliderOf(217, -100, 100), {0}, 0, 0.48, false, 0},
        {"marker at 0 holds at 0.52", sliderOf(217, -100, 100), {0}, 0, 0.52, false, 0},
        {"0.53 leaves the band", sliderOf(217, -100, 100), {0}, 0, 0.53, false, 6},
        {"a knob off the marker is not pulled onto it", sliderOf(217, -100, 100), {0}, 10, 0.49, false, -2},
        {"a knob within 0.002 of the marker is held", sliderOf(217, -100, 100), {0}, 0.3, 0.51, false, 0},
        {"no markers: the pointer decides", sliderOf(217, 0, 100), {}, 50, 0.25, false, 25},
        {"snap: equal distances give the earlier marker", sliderOf(217, 0, 100), {25, 75}, 0, 0.5, true, 25},
        {"snap: the nearest marker", sliderOf(217, 0, 100), {25, 75}, 0, 0.6, true, 75},
        {"snap without markers follows the pointer", sliderOf(217, 0, 100), {}, 0, 0.6, true, 60},
        {"past the end stores the bound", sliderOf(217, 0, 100), {}, 50, 1.4, false, 100},
        {"before the start stores the bound", sliderOf(217, 0, 100), {}, 50, -0.3, false, 0},
        {"rtl: the left end is the maximum", sliderOf(217, 0, 100, true), {}, 50, 0.25, false, 75},
        {"empty range gives the minimum", sliderOf(217, 7, 7), {}, 7, 0.7, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.slider.valueForPointer(at(c.pointerFraction), std::nullopt, c.snap, c.markers, c.current,
                                             0.025),
                    c.expected, 1e-9);
    }
}

TEST(SliderGeometry, DragOffsetKeepsThePointWhereTheKnobWasTaken)
{
    const auto slider = sliderOf(217, 0, 100);
    // Taken 3 px right of the knob's centre: the pointer 3 px right of a
    // value's position stands for that value.
    EXPECT_DOUBLE_EQ(slider.valueForPointer(slider.position(40) + 3, 3.0, false, {}, 50, 0.025), 40);
    EXPECT_DOUBLE_EQ(slider.valueForPointer(slider.position(40) + 3, std::nullopt, false, {}, 50, 0.025), 41.5);
}

TEST(SliderGeometry, ASliderWithoutTravelMapsEveryPointerToItsStart)
{
    for (double width : {17.0, 10.0, 0.0}) {
        SCOPED_TRACE(width);
        const auto slider = sliderOf(width, 0, 100);
        EXPECT_EQ(slider.valueForPointer(5, std::nullopt, false, {}, 50, 0.025), 0);
    }
}

TEST(SliderGeometry, TicksSitOnHalfPixelsWithTheEndTicksPushedOutwards)
{
    struct Case {
        const char* name;
        bool rtl;
        double marker;
        double x;
    };
    const Case cases[] = {
        {"minimum 3 px before the knob's start", false, 0, 5.5},
        {"maximum 3 px beyond the knob's end", false, 100, 211.5},
        {"inner marker on its half pixel", false, 33, std::floor(8.5 + 66) + 0.5},
        {"rtl minimum pushed right", true, 0, 211.5},
        {"rtl maximum pushed left", true, 100, 5.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(sliderOf(217, 0, 100, c.rtl).markerTickX(c.marker), c.x);
    }
}

TEST(SliderGeometry, FillRunsFromTheZeroPointToTheKnob)
{
    struct Case {
        const char* name;
        SliderGeometry slider;
        bool zeroFill;
        double value;
        std::pair<double, double> span;
    };
    const Case cases[] = {
        {"positive value from the centre", sliderOf(217, -50, 50), true, 20, {108.5, 148.5}},
        {"negative value up to the centre", sliderOf(217, -50, 50), true, -20, {68.5, 108.5}},
        {"zero fill off: from the leading end", sliderOf(217, -50, 50), false, 20, {0, 148.5}},
        {"range from 0: from the leading end", sliderOf(217, 0, 100), true, 20, {0, 48.5}},
        {"rtl: from the right end", sliderOf(217, 0, 100, true), true, 20, {168.5, 217}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto span = c.slider.fillSpan(c.value, c.zeroFill);
        EXPECT_DOUBLE_EQ(span.first, c.span.first);
        EXPECT_DOUBLE_EQ(span.second, c.span.second);
    }
}

TEST(SliderGeometry, NudgeLastsLongerForAFartherKnob)
{
    EXPECT_DOUBLE_EQ(sliderOf(217, 0, 100).nudgeDuration(0), 0.7);
    EXPECT_DOUBLE_EQ(sliderOf(217, 0, 100).nudgeDuration(100), 1.2);
    EXPECT_DOUBLE_EQ(sliderOf(217, 3, 3).nudgeDuration(3), 0.7);
}
