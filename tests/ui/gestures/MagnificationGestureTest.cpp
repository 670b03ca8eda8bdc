// Pinches and Ctrl+wheel notches over the preview size: the steps a stored
// size magnifier takes between 8 and 200, and which target a gesture drives.

#include "ui/gestures/MagnificationGesture.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace glyphora {
namespace {

const std::vector<double> gestureSizeSteps{8, 12, 16, 24, 36, 48, 60, 72, 96, 144, 200};

struct GestureFixture : ::testing::Test {
    Preferences prefs{testing::scratchDefaults("gesture")};
    std::unique_ptr<Magnifier> size;
    std::unique_ptr<SteppedMagnifier> target;
    MagnificationGesture gesture;

    GestureFixture()
    {
        prefs.set(44, Preferences::previewSize());
        size = std::make_unique<Magnifier>(8, 200, Magnifier::Scaling::logarithmic(0.8), prefs,
                                           Preferences::previewSize());
        target = std::make_unique<SteppedMagnifier>(*size, gestureSizeSteps);
        gesture.setTargetProvider([this](const MagnificationGesture&) { return target.get(); });
    }
};

struct RecordingMagnifyable final : Magnifyable {
    std::vector<double> pinches;
    std::vector<int> steps;
    void magnify(double magnification) override { pinches.push_back(magnification); }
    void step(int count) override { steps.push_back(count); }
};

} // namespace

TEST_F(GestureFixture, WheelNotchesStepThroughTheSizes)
{
    struct Case {
        int delta;
        double size;
    };
    // From 44: a notch up is the next step, half notches add up, a turn the
    // other way forgets the half notch, the ends hold.
    const std::vector<Case> cases{
        {120, 48}, {60, 48}, {60, 60},    {-60, 60},  {60, 60}, {-120, 48}, {-360, 16},
        {-600, 8}, {-120, 8}, {240, 16}, {2400, 200}, {120, 200},
    };
    for (const auto& c : cases) {
        gesture.wheel(c.delta, false);
        EXPECT_EQ(size->value(), c.size) << "after " << c.delta;
    }
    EXPECT_EQ(prefs.integer(Preferences::previewSize()), 200);
}

TEST_F(GestureFixture, PinchMagnifiesByItsStepsWithinTheBounds)
{
    gesture.beginPinch(false);
    EXPECT_EQ(gesture.state(), MagnificationGesture::State::began);
    gesture.changePinch(0.25); // 44 + 0.25 × 44 × 0.8 = 52.8
    EXPECT_EQ(size->value(), 53);
    gesture.changePinch(-0.5); // 53 − 0.5 × 53 × 0.8 = 31.8
    EXPECT_EQ(size->value(), 32);
    EXPECT_EQ(gesture.state(), MagnificationGesture::State::changed);
    EXPECT_DOUBLE_EQ(gesture.magnification(), -0.25);
    for (int i = 0; i < 20; ++i)
        gesture.changePinch(1);
    EXPECT_EQ(size->value(), 200);
    for (int i = 0; i < 20; ++i)
        gesture.changePinch(-1);
    EXPECT_EQ(size->value(), 8);
    gesture.endPinch();
    EXPECT_EQ(gesture.state(), MagnificationGesture::State::ended);
}

TEST(MagnificationGesture, TargetIsAskedAtTheStartOfEachPinchAndForEachNotch)
{
    RecordingMagnifyable size, tracking;
    MagnificationGesture gesture;
    int asked = 0;
    gesture.setTargetProvider([&](const MagnificationGesture& g) -> Magnifyable* {
        ++asked;
        return g.isAlternative() ? &tracking : &size;
    });

    gesture.beginPinch(true);
    gesture.changePinch(0.1);
    gesture.changePinch(0.2);
    gesture.endPinch();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tracking.pinches, (std::vector<double>{0.1, 0.2}));
    EXPECT_TRUE(size.pinches.empty());

    // After the end, stray zoom steps start a pinch of their own.
    gesture.changePinch(0.3);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(gesture.wheel(240, false));
    EXPECT_TRUE(gesture.wheel(-120, true));
    EXPECT_EQ(size.steps, std::vector<int>{2});
    EXPECT_EQ(tracking.steps, std::vector<int>{-1});

    // Without a target nothing happens and nothing fails; the wheel's turn is
    // left to whatever is under the pointer.
    gesture.setTargetProvider([](const MagnificationGesture&) -> Magnifyable* { return nullptr; });
    gesture.beginPinch(false);
    gesture.changePinch(0.5);
    EXPECT_FALSE(gesture.wheel(120, false));
    EXPECT_EQ(size.steps, std::vector<int>{2});
}

// The provider sees where the pointer is: a target may depend on the place.
TEST(MagnificationGesture, TheTargetMayDependOnThePointersPlace)
{
    RecordingMagnifyable above, below;
    MagnificationGesture gesture;
    gesture.setTargetProvider([&](const MagnificationGesture& g) -> Magnifyable* {
        if (!g.location())
            return nullptr;
        return g.location()->y < 100 ? &above : &below;
    });
    EXPECT_FALSE(gesture.wheel(120, false)) << "no place, no target";
    gesture.setLocation(Point{10, 40});
    EXPECT_TRUE(gesture.wheel(120, false));
    gesture.setLocation(Point{10, 140});
    gesture.beginPinch(false);
    gesture.changePinch(0.1);
    EXPECT_EQ(above.steps, std::vector<int>{1});
    EXPECT_EQ(below.pinches, std::vector<double>{0.1});
}

} // namespace glyphora
