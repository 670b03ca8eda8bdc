#include "ui/gestures/qt/MouseGesture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <optional>

using namespace glyphora;

namespace {

// A view whose horizontal drags change a width, as the sidebar's divider does.
class GestureDragView final : public QWidget {
public:
    double width = 220;
    MouseGesture::Direction direction = MouseGesture::Direction::east;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        gesture_.emplace(*event, width, 1.0, 0.0, 9999.0, screenPointOf);
        gesture_->begin();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!gesture_)
            return;
        gesture_->track(*event);
        width = gesture_->value(direction);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (gesture_)
            gesture_->finish();
        gesture_.reset();
    }

private:
    std::optional<MouseGesture> gesture_;
};

void gestureMouse(QWidget& view, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

} // namespace

TEST(MouseGesture, ADragOfThirtyPixelsMovesTheValueInItsDirection)
{
    struct Case {
        MouseGesture::Direction direction;
        QPoint to;
        double width;
    };
    const Case cases[] = {
        {MouseGesture::Direction::east, QPoint(130, 50), 250},
        {MouseGesture::Direction::west, QPoint(130, 50), 190},
        {MouseGesture::Direction::north, QPoint(100, 20), 250},
        {MouseGesture::Direction::south, QPoint(100, 20), 190},
        {MouseGesture::Direction::west, QPoint(400, 50), 0}, // clamped at the minimum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        GestureDragView view;
        view.resize(300, 100);
        view.direction = c.direction;
        gestureMouse(view, QEvent::MouseButtonPress, QPoint(100, 50));
        gestureMouse(view, QEvent::MouseMove, QPoint(110, 45));
        gestureMouse(view, QEvent::MouseMove, c.to);
        gestureMouse(view, QEvent::MouseButtonRelease, c.to);
        EXPECT_DOUBLE_EQ(view.width, c.width);
    }
}

TEST(MouseGesture, FollowsTheScreenOrTheWindowAsItsUserAsks)
{
    // The window position and the screen position of one event.
    const QPointF local(5, 6);
    const QMouseEvent event(QEvent::MouseButtonPress, local, QPointF(45, 36), QPointF(1045, 536), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(windowPointOf(event), (std::vector<Point>{{45, 36}}));
    EXPECT_EQ(screenPointOf(event), (std::vector<Point>{{1045, 536}}));

    // Inactive, the value is the start value whatever the pointer did; after
    // finishing, events change nothing.
    MouseGesture gesture(event, 12, 0.5, 0, 100, windowPointOf);
    const QMouseEvent moved(QEvent::MouseMove, local, QPointF(85, 36), QPointF(1085, 536), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    gesture.track(moved);
    EXPECT_DOUBLE_EQ(gesture.value(MouseGesture::Direction::east), 12);
    gesture.begin();
    const QMouseEvent further(QEvent::MouseMove, local, QPointF(105, 36), QPointF(1105, 536), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
    gesture.track(further);
    EXPECT_DOUBLE_EQ(gesture.value(MouseGesture::Direction::east), 22);
    gesture.finish();
    gesture.track(moved);
    EXPECT_DOUBLE_EQ(gesture.value(MouseGesture::Direction::east), 22);
}
