#include "ui/gestures/qt/MouseGesture.h"

namespace glyphora {

std::vector<Point> screenPointOf(const QMouseEvent& event)
{
    const QPointF point = event.globalPosition();
    return {Point{point.x(), point.y()}};
}

std::vector<Point> windowPointOf(const QMouseEvent& event)
{
    const QPointF point = event.scenePosition();
    return {Point{point.x(), point.y()}};
}

} // namespace glyphora
