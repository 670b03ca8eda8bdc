// Touchpad zoom gestures and Ctrl+wheel on a widget reach the gesture and
// move the toolbar's size through its steps; a wheel without Ctrl scrolls.

#include "ui/gestures/qt/MagnificationGestureFilter.h"
#include "ui/panels/qt/SizeSliderController.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct PinchedWidget {
    Preferences prefs{testing::scratchDefaults("pinch")};
    std::unique_ptr<SizeSliderController> sliders;
    std::unique_ptr<SteppedMagnifier> target;
    MagnificationGesture gesture;
    QWidget widget;
    int wheelsReached = 0;

    PinchedWidget()
    {
        prefs.set(44, Preferences::previewSize());
        sliders = std::make_unique<SizeSliderController>(prefs);
        target = std::make_unique<SteppedMagnifier>(sliders->sizeMagnifier(), SizeSliderController::zoomSteps());
        gesture.setTargetProvider([this](const MagnificationGesture&) { return target.get(); });
        new MagnificationGestureFilter(gesture, &widget);
        widget.resize(200, 200);
    }

    bool pinch(Qt::NativeGestureType type, double value)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(50, 50),
                                  QPointF(50, 50), QPointF(50, 50), value, QPointF());
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&widget, &event);
    }

    double size() const { return sliders->sizeMagnifier().value(); }
};

} // namespace

TEST(MagnificationGestureFilter, ZoomGesturesAndCtrlWheelMoveTheSize)
{
    PinchedWidget f;
    f.pinch(Qt::BeginNativeGesture, 0);
    f.pinch(Qt::ZoomNativeGesture, 0.25);
    EXPECT_EQ(f.size(), 53);
    EXPECT_EQ(f.gesture.state(), MagnificationGesture::State::changed);
    f.pinch(Qt::EndNativeGesture, 0);
    EXPECT_EQ(f.gesture.state(), MagnificationGesture::State::ended);

    f.wheel(120, Qt::ControlModifier);
    EXPECT_EQ(f.size(), 60);
    f.wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(f.size(), 36);
    // Without Ctrl the wheel scrolls and the size stays.
    f.wheel(120, Qt::NoModifier);
    EXPECT_EQ(f.size(), 36);
    EXPECT_EQ(f.prefs.integer(Preferences::previewSize()), 36);
}

} // namespace glyphora
