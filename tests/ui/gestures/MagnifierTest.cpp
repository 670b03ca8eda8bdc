#include "ui/gestures/Magnifier.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace glyphora;

namespace {

const std::vector<double> magnifierZoomSteps{8, 12, 16, 24, 36, 48, 60, 72, 96, 144, 200};
const std::vector<double> magnifierTrackingSteps{-100, -75, -50, -40, -30, -20, -15, -10, -5, 0, 5, 10,
                                                 15,   20,  30,  40,  50,  75,  100, 150, 200, 250, 300};

// A slider that records what the magnifier tells it.
struct RecordingMagnifierSlider : Magnifier::Slider {
    double minimum = 0, maximum = 0;
    std::vector<double> knobs;
    void setBounds(double lo, double hi) override { minimum = lo, maximum = hi; }
    void moveKnob(double position) override { knobs.push_back(position); }
};

class MagnifierTest : public ::testing::Test {
protected:
    MagnifierTest()
        : prefs(glyphora::testing::scratchDefaults("magnifier"))
    {
    }

    Magnifier sizeMagnifier(std::int64_t stored, double minimum = 8, double maximum = 200)
    {
        prefs.set(stored, Preferences::previewSize());
        Magnifier magnifier(minimum, maximum, Magnifier::Scaling::logarithmic(0.8), prefs, Preferences::previewSize());
        magnifier.setOnChange([this](double value) { reported.push_back(value); });
        return magnifier;
    }

    Preferences prefs;
    std::vector<double> reported;
};

TEST_F(MagnifierTest, SizeStepsFollowTheTable)
{
    struct Case {
        std::int64_t stored;
        bool up;
        double expected;
        bool reports;
        double minimum = 8;
        double maximum = 200;
    };
    const std::vector<Case> cases = {
        {100, true, 144, true},       {100, false, 96, true},      {200, true, 200, false},
        {8, false, 8, false},         {5, true, 8, true, 4},       {48, true, 60, true},
        {144, true, 150, true, 8, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << (c.up ? " up" : " down"));
        reported.clear();
        Magnifier magnifier = sizeMagnifier(c.stored, c.minimum, c.maximum);
        if (c.up)
            magnifier.stepUp(magnifierZoomSteps);
        else
            magnifier.stepDown(magnifierZoomSteps);
        EXPECT_EQ(magnifier.value(), c.expected);
        EXPECT_EQ(prefs.integer(Preferences::previewSize()), c.reports ? c.expected : c.stored);
        EXPECT_EQ(reported, c.reports ? std::vector<double>{c.expected} : std::vector<double>{});
    }
}

TEST_F(MagnifierTest, TrackingStepsFollowTheTable)
{
    struct Case {
        std::int64_t stored;
        double up;
        double down;
    };
    for (const Case& c : std::vector<Case>{{0, 5, -5}, {33, 40, 30}, {300, 300, 250}, {-100, -75, -100}}) {
        for (bool up : {true, false}) {
            prefs.set(c.stored, Preferences::previewTracking());
            Magnifier tracking(-100, 300, Magnifier::Scaling::linear(60), prefs, Preferences::previewTracking());
            if (up)
                tracking.stepUp(magnifierTrackingSteps);
            else
                tracking.stepDown(magnifierTrackingSteps);
            EXPECT_EQ(tracking.value(), up ? c.up : c.down) << c.stored << (up ? " up" : " down");
        }
    }
}

TEST_F(MagnifierTest, StoredValuesAreWholeAndReportedOnlyWhenTheyChange)
{
    Magnifier magnifier = sizeMagnifier(44);
    magnifier.setRawValue(44.3);
    EXPECT_EQ(magnifier.value(), 44);
    EXPECT_TRUE(reported.empty());
    magnifier.setRawValue(44.6);
    EXPECT_EQ(magnifier.value(), 45);
    magnifier.setRawValue(1000);
    EXPECT_EQ(magnifier.value(), 200);
    EXPECT_EQ(reported, (std::vector<double>{45, 200}));
    EXPECT_EQ(prefs.integer(Preferences::previewSize()), 200);

    // Without a key every change counts, unrounded.
    Magnifier factor(0.5, 2.0, Magnifier::Scaling::logarithmic(0.4));
    EXPECT_EQ(factor.value(), 1.0);
    factor.setRawValue(1.25);
    EXPECT_EQ(factor.value(), 1.25);
}

TEST_F(MagnifierTest, TheSliderMapsLogarithmicallyAndFollowsTheValue)
{
    Magnifier magnifier = sizeMagnifier(40);
    RecordingMagnifierSlider slider;
    magnifier.setSlider(&slider);
    EXPECT_EQ(slider.minimum, 8);
    EXPECT_EQ(slider.maximum, 200);
    // 40 is the geometric middle of 8 and 200: the knob sits half way.
    ASSERT_EQ(slider.knobs.size(), 1u);
    EXPECT_NEAR(slider.knobs[0], 104, 1e-9);

    magnifier.sliderMoved(8 + 192 * 0.25); // a quarter: 8 × 25^0.25 ≈ 17.9
    EXPECT_EQ(magnifier.value(), 18);
    EXPECT_EQ(reported, std::vector<double>{18});
    EXPECT_NEAR(magnifier.valueAt(magnifier.position(123)), 123, 1e-9);

    magnifier.stepUp(magnifierZoomSteps);
    EXPECT_NEAR(slider.knobs.back(), magnifier.position(24), 1e-9);
}

TEST_F(MagnifierTest, PinchesScaleByValueOrStepByConstant)
{
    Magnifier size = sizeMagnifier(100);
    size.magnify(0.5); // 100 + 0.5 × 100 × 0.8
    EXPECT_EQ(size.value(), 140);
    size.magnify(10);
    EXPECT_EQ(size.value(), 200);

    prefs.set(std::int64_t{0}, Preferences::previewTracking());
    Magnifier tracking(-100, 300, Magnifier::Scaling::linear(60), prefs, Preferences::previewTracking());
    tracking.magnify(0.5);
    EXPECT_EQ(tracking.value(), 30);
    tracking.magnify(-5);
    EXPECT_EQ(tracking.value(), -100);
}

} // namespace
