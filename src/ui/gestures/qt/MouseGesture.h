#pragma once
// Drags turned into values (ui/gestures/EventGesture) over Qt's mouse events. The two
// kinds of users read the pointer differently: the sidebar's width follows
// the pointer on the screen (the window itself may move or resize during the
// drag), the detail text drags follow it in the window.

#include "ui/gestures/EventGesture.h"

#include <QMouseEvent>

namespace glyphora {

using MouseGesture = EventGesture<QMouseEvent>;

// The event's position on the screen, as one point.
std::vector<Point> screenPointOf(const QMouseEvent& event);
// The event's position in its window, as one point.
std::vector<Point> windowPointOf(const QMouseEvent& event);

} // namespace glyphora
