#include "ui/gestures/qt/MagnificationGestureFilter.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWidget>

namespace glyphora {

MagnificationGestureFilter::MagnificationGestureFilter(MagnificationGesture& gesture, QWidget* widget)
    : QObject(widget), gesture_(gesture)
{
    widget->installEventFilter(this);
}

bool MagnificationGestureFilter::feed(MagnificationGesture& gesture, QEvent& event)
{
    // A used event is accepted too: the application hands an ignored wheel
    // or gesture event on to the widget's parents, filters and all.
    const auto used = [&event] {
        event.accept();
        return true;
    };
    if (event.type() == QEvent::NativeGesture) {
        auto& native = static_cast<QNativeGestureEvent&>(event);
        const bool alternative = native.modifiers().testFlag(Qt::AltModifier);
        const QPointF place = native.globalPosition();
        switch (native.gestureType()) {
        case Qt::BeginNativeGesture:
            gesture.setLocation(Point{place.x(), place.y()});
            gesture.beginPinch(alternative);
            return false;
        case Qt::ZoomNativeGesture:
            gesture.setLocation(Point{place.x(), place.y()});
            gesture.changePinch(native.value());
            return used();
        case Qt::EndNativeGesture:
            gesture.endPinch();
            return false;
        default:
            return false;
        }
    }
    if (event.type() == QEvent::Wheel) {
        auto& wheel = static_cast<QWheelEvent&>(event);
        if (!wheel.modifiers().testFlag(Qt::ControlModifier))
            return false;
        const QPointF place = wheel.globalPosition();
        gesture.setLocation(Point{place.x(), place.y()});
        // Some systems turn a vertical wheel with Alt into a horizontal one.
        const QPoint delta = wheel.angleDelta();
        if (!gesture.wheel(delta.y() != 0 ? delta.y() : delta.x(), wheel.modifiers().testFlag(Qt::AltModifier)))
            return false;
        return used();
    }
    return false;
}

bool MagnificationGestureFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (feed(gesture_, *event))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
