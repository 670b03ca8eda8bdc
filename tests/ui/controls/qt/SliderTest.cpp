#include "StillDesktop.h"
#include "ThemedShots.h"
#include "qt/EventWaits.h"
#include "ui/controls/qt/Slider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

using namespace glyphora;

namespace {

// A 217 px slider: the knob travels 200 px, from 8.5 to 208.5.
constexpr int sliderTestWidth = 217;

void sliderMouse(Slider& slider, QEvent::Type type, double x, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(x, slider.height() / 2.0);
    QMouseEvent event(type, local, slider.mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(&slider, &event);
}

QImage sliderImage(Slider& slider)
{
    QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    slider.render(&image);
    return image;
}

struct SliderRecorder {
    std::vector<double> values;
    void attach(Slider& slider)
    {
        slider.setChangedHandler([this](Slider& changed) { values.push_back(changed.value()); });
    }
};

} // namespace

TEST(Slider, ClickAndDragMoveTheKnobKeepingWhereItWasTaken)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        double pressX;
        double moveX;
        double afterPress;
        double afterMove;
        std::optional<double> offset;
    };
    // The value starts at 50 (knob at 108.5).
    const Case cases[] = {
        {"a click on the track puts the knob under the pointer", Qt::LeftToRight, 58.5, 78.5, 25, 35, std::nullopt},
        {"taken 3 px right of its centre, the knob keeps the offset", Qt::LeftToRight, 111.5, 151.5, 50, 70, 3.0},
        {"right to left, the left end is the maximum", Qt::RightToLeft, 58.5, 78.5, 75, 65, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slider slider;
        slider.setLayoutDirection(c.direction);
        slider.resize(sliderTestWidth, 21);
        slider.setStartValue(50);
        SliderRecorder recorder;
        recorder.attach(slider);

        sliderMouse(slider, QEvent::MouseButtonPress, c.pressX);
        EXPECT_TRUE(slider.isPressed());
        EXPECT_EQ(slider.startDragOffset(), c.offset);
        EXPECT_DOUBLE_EQ(slider.value(), c.afterPress);
        sliderMouse(slider, QEvent::MouseMove, c.moveX);
        EXPECT_DOUBLE_EQ(slider.value(), c.afterMove);
        sliderMouse(slider, QEvent::MouseButtonRelease, c.moveX);
        EXPECT_FALSE(slider.isPressed());
        EXPECT_EQ(slider.startDragOffset(), std::nullopt);

        std::vector<double> reported;
        if (c.afterPress != 50)
            reported.push_back(c.afterPress);
        reported.push_back(c.afterMove);
        EXPECT_EQ(recorder.values, reported);
    }
}

TEST(Slider, ReportsEachChangeOnceAndNeverWhileLoading)
{
    Slider slider;
    slider.resize(sliderTestWidth, 21);
    SliderRecorder recorder;
    recorder.attach(slider);

    slider.setStartValue(40); // loading: no report
    slider.setValue(150);     // beyond the range: the bound, reported
    slider.setValue(100);     // the same value: nothing
    slider.setValue(-5);      // below: the other bound
    slider.setNotifyDelegate(false);
    slider.setValue(60); // stored, not reported
    EXPECT_DOUBLE_EQ(slider.value(), 60);
    EXPECT_EQ(recorder.values, (std::vector<double>{100, 0}));

    // A range whose minimum exceeds its maximum stores the minimum.
    slider.setNotifyDelegate(true);
    slider.setMinValue(80);
    slider.setMaxValue(20);
    slider.setValue(50);
    EXPECT_DOUBLE_EQ(slider.value(), 80);
}

TEST(Slider, AnOwnerDrivesItWithAltSnappingToTheNearestMarker)
{
    Slider slider;
    slider.resize(sliderTestWidth, 21);
    slider.setShouldHandleEvents(false);
    slider.setMarkers({25, 75});
    slider.setStartValue(10);

    // Its own handling is off: a press changes nothing.
    sliderMouse(slider, QEvent::MouseButtonPress, 150);
    EXPECT_FALSE(slider.isPressed());
    EXPECT_DOUBLE_EQ(slider.value(), 10);

    struct Step {
        double fraction;
        bool alt;
        double value;
    };
    // Equally far from both markers the earlier wins; without Alt the knob,
    // not on a marker, is not pulled onto one.
    const Step steps[] = {{0.5, true, 25}, {0.6, true, 75}, {0.4, false, 40}, {0.74, false, 74}};
    slider.beginDrag(QPointF(0, 10));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.fraction);
        slider.updateWith(step.alt, QPointF(8.5 + step.fraction * 200, 10));
        EXPECT_NEAR(slider.value(), step.value, 1e-9);
    }
    slider.endDrag();
}

TEST(Slider, DrawsTheKnobAtItsValueAndGrowsItWhileHovered)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        double value;
        int knobX;
    };
    const Case cases[] = {
        {"minimum at 8.5", Qt::LeftToRight, 0, 8},
        {"maximum at W - 8.5", Qt::LeftToRight, 100, 208},
        {"right to left minimum at W - 8.5", Qt::RightToLeft, 0, 208},
    };
    const QColor red(220, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slider slider;
        slider.setLayoutDirection(c.direction);
        slider.resize(sliderTestWidth, 21);
        slider.setFillColor(red);
        slider.setStartValue(c.value);

        // A row above the track, 2 px above the knob's centre (y 10.5):
        // there the knob at rest is about 5 px to each side, hovered 7.
        const auto isRed = [&](const QImage& image, int x) { return image.pixelColor(x, 8) == red; };
        QImage rest = sliderImage(slider);
        EXPECT_TRUE(isRed(rest, c.knobX));
        EXPECT_FALSE(isRed(rest, c.knobX + 6));
        EXPECT_FALSE(isRed(rest, c.knobX - 6));

        QEnterEvent enter(QPointF(c.knobX, 10), QPointF(c.knobX, 10), slider.mapToGlobal(QPointF(c.knobX, 10)));
        QApplication::sendEvent(&slider, &enter);
        EXPECT_TRUE(slider.hoverManager().state().hover.has_value());
        EXPECT_EQ(slider.knobDiameter(), Slider::knobSizeHover);
        QImage hovered = sliderImage(slider);
        EXPECT_TRUE(isRed(hovered, c.knobX + 6));
        EXPECT_TRUE(isRed(hovered, c.knobX - 6));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&slider, &leave);
        EXPECT_EQ(slider.knobDiameter(), Slider::knobSize);
    }
}

TEST(Slider, TheEntryAnimationSlidesFromTheStartUnlessMotionIsReduced)
{
    Slider slider;
    slider.resize(sliderTestWidth, 21);
    slider.setStartValue(100);
    slider.nudge();
    ASSERT_TRUE(slider.isNudging());
    EXPECT_LT(slider.drawnKnobX(), 100) << "the knob starts near the track's start";
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return !slider.isNudging(); }, std::chrono::seconds(5)));
    EXPECT_DOUBLE_EQ(slider.drawnKnobX(), 208.5);

    // Setting a value stops the animation at once.
    slider.nudge();
    slider.setValue(50);
    EXPECT_FALSE(slider.isNudging());
    EXPECT_DOUBLE_EQ(slider.drawnKnobX(), 108.5);

    glyphora::testing::StillDesktop still;
    slider.nudge();
    EXPECT_FALSE(slider.isNudging());
}

TEST(Slider, RightClickDoesNothing)
{
    Slider slider;
    slider.resize(sliderTestWidth, 21);
    slider.setStartValue(50);
    sliderMouse(slider, QEvent::MouseButtonPress, 20, Qt::RightButton);
    EXPECT_FALSE(slider.isPressed());
    EXPECT_DOUBLE_EQ(slider.value(), 50);
}

TEST(Slider, Shots)
{
    glyphora::testing::saveThemedShots(QStringLiteral("slider"), QSize(260, 90), [](QWidget* host) {
        auto* column = new QWidget(host);
        auto* layout = new QVBoxLayout(column);
        auto* plain = new Slider(column);
        plain->setStartValue(30);
        auto* centred = new Slider(column);
        centred->setMinValue(-100);
        centred->setMaxValue(100);
        centred->setMarkers({-100, 0, 100});
        centred->setStartValue(40);
        layout->addWidget(plain);
        layout->addWidget(centred);
        return column;
    });
}
