#include "ui/qt/MagnificationGestureFilter.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWidget>

namespace glyphora {

MagnificationGestureFilter::MagnificationGestureFilter(MagnificationGesture& gesture, QWidget* widget)
    : QObject(widget), gesture_(gesture)
{
    widget->installEventFilter(this);
}

bool MagnificationGestureFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* native = static_cast<QNativeGestureEvent*>(event);
        const bool alternative = native->modifiers().testFlag(Qt::AltModifier);
        switch (native->gestureType()) {
        case Qt::BeginNativeGesture:
            gesture_.beginPinch(alternative);
            return false;
        case Qt::ZoomNativeGesture:
            gesture_.changePinch(native->value());
            return true;
        case Qt::EndNativeGesture:
            gesture_.endPinch();
            return false;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            return false;
        // Some systems turn a vertical wheel with Alt into a horizontal one.
        const QPoint delta = wheel->angleDelta();
        gesture_.wheel(delta.y() != 0 ? delta.y() : delta.x(), wheel->modifiers().testFlag(Qt::AltModifier));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
