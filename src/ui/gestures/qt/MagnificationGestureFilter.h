#pragma once
// Feeds a MagnificationGesture from a widget's events: the touchpad's zoom
// gestures (QNativeGestureEvent: begin, zoom steps, end) and the wheel with
// Ctrl held, each with the pointer's place on the screen. Zoom steps are
// taken from the widget, and a Ctrl+wheel when the gesture has a target for
// it; other wheel events pass on to scroll as usual. Alt held makes the
// gesture the alternative one. Main thread only.

#include "ui/gestures/MagnificationGesture.h"

#include <QObject>

class QEvent;
class QWidget;

namespace glyphora {

class MagnificationGestureFilter : public QObject {
    Q_OBJECT

public:
    // Watches `widget` (and is owned by it); the gesture outlives the widget.
    MagnificationGestureFilter(MagnificationGesture& gesture, QWidget* widget);

    // Hands the event to the gesture when it is a zoom gesture or a
    // Ctrl+wheel; answers whether the event was used up.
    static bool feed(MagnificationGesture& gesture, QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MagnificationGesture& gesture_;
};

} // namespace glyphora
