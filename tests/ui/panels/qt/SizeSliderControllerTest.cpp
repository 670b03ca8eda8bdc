#include "ui/panels/qt/SizeSliderController.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"
#include "ui/drag/DragNotifications.h"

#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {

struct SliderDelegateLog : SizeSliderDelegate {
    std::vector<double> sizes;
    std::vector<double> trackings;
    void sizeChanged(double size) override { sizes.push_back(size); }
    void trackingChanged(double tracking) override { trackings.push_back(tracking); }
};

class SizeSliderControllerTest : public ::testing::Test {
protected:
    SizeSliderControllerTest()
        : prefs(glyphora::testing::scratchDefaults("sliders"))
    {
    }

    std::unique_ptr<SizeSliderController> makeShown(std::int64_t size, std::int64_t tracking = 0)
    {
        prefs.set(size, Preferences::previewSize());
        prefs.set(tracking, Preferences::previewTracking());
        auto controller = std::make_unique<SizeSliderController>(prefs);
        controller->setDelegate(&log);
        controller->setAltReader([this] { return altHeld; });
        controller->resize(220, 32);
        controller->show();
        controller->activateWindow();
        QApplication::setActiveWindow(controller.get());
        return controller;
    }

    Preferences prefs;
    SliderDelegateLog log;
    bool altHeld = false;
};

TEST_F(SizeSliderControllerTest, MenuStepsChangeTheValueTheNumberAndTheDelegate)
{
    auto controller = makeShown(100, 33);
    EXPECT_EQ(controller->sizeNumber()->text(), "100");
    EXPECT_EQ(controller->trackingNumber()->text(), "33");

    controller->increaseSize();
    EXPECT_EQ(controller->sizeNumber()->text(), "144");
    EXPECT_EQ(prefs.integer(Preferences::previewSize()), 144);
    controller->decreaseSize();
    controller->decreaseSize();
    EXPECT_EQ(log.sizes, (std::vector<double>{144, 96, 72}));

    controller->increaseTracking();
    EXPECT_EQ(controller->trackingNumber()->text(), "40");
    controller->decreaseTracking();
    controller->decreaseTracking();
    EXPECT_EQ(log.trackings, (std::vector<double>{40, 30, 20}));
    glyphora::testing::saveShot(*controller, "size-slider");

    auto atMost = makeShown(200);
    log.sizes.clear();
    atMost->increaseSize();
    EXPECT_TRUE(log.sizes.empty());
    EXPECT_EQ(atMost->sizeNumber()->text(), "200");
}

TEST_F(SizeSliderControllerTest, TheUsersSliderMovesReachTheMagnifierAndTheKnobFollowsSteps)
{
    auto controller = makeShown(44);
    QSlider* slider = controller->sizeSlider();
    const int before = slider->value();
    controller->increaseSize(); // 48
    EXPECT_GT(slider->value(), before);
    EXPECT_TRUE(log.sizes == std::vector<double>{48}); // the knob's move did not come back as a change

    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(controller->sizeNumber()->text(), "200");
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(controller->sizeNumber()->text(), "8");
    EXPECT_EQ(prefs.integer(Preferences::previewSize()), 8);
}

// Dragging the tracking knob near 0 lands on exactly 0, from either side;
// further away it moves freely. The size slider has no marker.
TEST_F(SizeSliderControllerTest, TheTrackingKnobSnapsToZero)
{
    auto controller = makeShown(44, 40);
    QSlider* tracking = controller->trackingSlider();
    const auto knobAt = [&](double value) { return static_cast<int>(std::lround(value * 10)); };
    struct Case {
        double dragged;
        std::string shown;
    };
    const std::vector<Case> cases{{25, "25"}, {7.3, "0"}, {-4, "0"}, {-9.9, "0"}, {-13.2, "-13"}, {3, "0"}, {12, "12"}};
    for (const Case& c : cases) {
        tracking->setSliderPosition(knobAt(c.dragged));
        EXPECT_EQ(controller->trackingNumber()->text().toStdString(), c.shown) << c.dragged;
    }
    EXPECT_EQ(prefs.integer(Preferences::previewTracking()), 12);
    EXPECT_EQ(tracking->value(), knobAt(12));
    tracking->setSliderPosition(knobAt(2));
    EXPECT_EQ(tracking->value(), 0); // the knob sits on the mark
    EXPECT_EQ(controller->trackingMagnifier().value(), 0.0);

    QSlider* size = controller->sizeSlider();
    size->setSliderPosition(size->minimum() + 1);
    EXPECT_NE(controller->sizeNumber()->text(), QStringLiteral("0"));
}

// The tracking slider shows one mark, at 0, and none of the style's ticks.
TEST_F(SizeSliderControllerTest, TheTrackingSliderShowsOneMarkAtZero)
{
    auto controller = makeShown(44, 40);
    QSlider* tracking = controller->trackingSlider();
    tracking->show();
    tracking->resize(240, tracking->sizeHint().height() + 4);
    EXPECT_EQ(tracking->tickPosition(), QSlider::NoTicks);
    // The knob away from the mark, at the far end.
    tracking->setSliderPosition(tracking->maximum());
    const QImage drawn = tracking->grab().toImage();
    const QColor background = drawn.pixelColor(1, drawn.height() - 2);
    std::vector<int> marked;
    for (int x = 0; x < drawn.width() - 40; ++x)
        if (std::abs(drawn.pixelColor(x, drawn.height() - 2).lightness() - background.lightness()) > 60)
            marked.push_back(x);
    ASSERT_FALSE(marked.empty());
    EXPECT_LE(marked.back() - marked.front(), 2) << "marks from x " << marked.front() << " to " << marked.back();
    // At 0 of the travel from -100 to 300: a quarter of the way.
    EXPECT_NEAR(marked.front(), drawn.width() / 4.0, drawn.width() / 10.0);
}

TEST_F(SizeSliderControllerTest, AltAndTheToggleShowTheTrackingSlider)
{
    auto controller = makeShown(44);
    EXPECT_FALSE(controller->sizeSlider()->isHidden());
    EXPECT_TRUE(controller->trackingSlider()->isHidden());

    altHeld = true;
    QTest::keyPress(controller.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(controller->sizeSlider()->isHidden());
    EXPECT_FALSE(controller->trackingSlider()->isHidden());
    EXPECT_TRUE(controller->toggleButton()->isChecked());
    EXPECT_EQ(&controller->pinchTarget(), &controller->trackingMagnifier());
    glyphora::testing::saveShot(*controller, "size-slider-tracking");
    altHeld = false;
    QTest::keyRelease(controller.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(controller->sizeSlider()->isHidden());
    EXPECT_EQ(&controller->pinchTarget(), &controller->sizeMagnifier());

    // The toggle shows tracking without Alt.
    controller->toggleButton()->click();
    EXPECT_FALSE(controller->trackingSlider()->isHidden());
    controller->toggleButton()->click();
    EXPECT_TRUE(controller->trackingSlider()->isHidden());
}

TEST_F(SizeSliderControllerTest, SwallowedReleasesAreCaughtUpWithAndADraggedSliderWaits)
{
    auto controller = makeShown(44);
    altHeld = true;
    controller->updateState();
    ASSERT_FALSE(controller->trackingSlider()->isHidden());

    // Alt was let go while a menu had the keyboard: its closing reads the key again.
    altHeld = false;
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return menu.isVisible(); }));
    menu.hide();
    EXPECT_TRUE(controller->trackingSlider()->isHidden());

    // A font drag's end reads it too.
    altHeld = true;
    DragNotifications::postStopped(nullptr, 1);
    EXPECT_FALSE(controller->trackingSlider()->isHidden());

    // While the user drags the slider nothing switches.
    controller->trackingSlider()->setSliderDown(true);
    altHeld = false;
    DragNotifications::postStopped(nullptr, 2);
    EXPECT_FALSE(controller->trackingSlider()->isHidden());
    controller->trackingSlider()->setSliderDown(false);
    DragNotifications::postStopped(nullptr, 3);
    EXPECT_TRUE(controller->trackingSlider()->isHidden());

    // Hidden, the control listens to nothing.
    controller->hide();
    altHeld = true;
    DragNotifications::postStopped(nullptr, 4);
    EXPECT_TRUE(controller->trackingSlider()->isHidden());
}

} // namespace
