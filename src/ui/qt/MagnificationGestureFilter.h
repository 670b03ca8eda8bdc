#pragma once
// Feeds a MagnificationGesture from a widget's events: the touchpad's zoom
// gestures (QNativeGestureEvent: begin, zoom steps, end) and the wheel with
// Ctrl held. Both are taken from the widget; other wheel events pass on to
// scroll as usual. Alt held makes the gesture the alternative one.
// Main thread only.

#include "ui/MagnificationGesture.h"

#include <QObject>

class QWidget;

namespace glyphora {

class MagnificationGestureFilter : public QObject {
    Q_OBJECT

public:
    // Watches `widget` (and is owned by it); the gesture outlives the widget.
    MagnificationGestureFilter(MagnificationGesture& gesture, QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MagnificationGesture& gesture_;
};

} // namespace glyphora
