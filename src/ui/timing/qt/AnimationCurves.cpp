#include "ui/timing/qt/AnimationCurves.h"

#include "ui/timing/ReducedMotion.h"

#include <cmath>

namespace glyphora {

namespace {
QEasingCurve cubicBezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}
} // namespace

namespace AnimationCurves {

QEasingCurve standard()
{
    static const QEasingCurve curve = cubicBezier(0.39, 0.33, 0.34, 1.0);
    return curve;
}

QEasingCurve slow()
{
    static const QEasingCurve curve = cubicBezier(1.1, 0.0, 0.6, 0.8);
    return curve;
}

QEasingCurve entry()
{
    static const QEasingCurve curve = cubicBezier(0.03, 0.64, 0.0, 1.0);
    return curve;
}

QEasingCurve easeIn()
{
    static const QEasingCurve curve = cubicBezier(0.42, 0, 1, 1);
    return curve;
}

QEasingCurve easeOut()
{
    static const QEasingCurve curve = cubicBezier(0, 0, 0.58, 1);
    return curve;
}

} // namespace AnimationCurves

int animationDuration(double seconds)
{
    return static_cast<int>(std::lround(ReducedMotion::shared().duration(seconds) * 1000));
}

} // namespace glyphora
