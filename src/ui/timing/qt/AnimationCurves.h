#pragma once
// The timing curves the views share, as cubic Bézier easing curves, and the
// duration every view animation runs with: 0 under reduced motion.

#include <QEasingCurve>

namespace glyphora {

namespace AnimationCurves {

// Fades of views and of the message panel: (0.39, 0.33), (0.34, 1.0).
QEasingCurve standard();
// The slow fade: (1.1, 0.0), (0.6, 0.8). The first point lies beyond x = 1 on
// purpose: the fade holds back longer before it shows.
QEasingCurve slow();
// A knob or a bar sliding into place: (0.03, 0.64), (0.0, 1.0).
QEasingCurve entry();
// The desktop's named ease-in (0.42, 0, 1, 1) and ease-out (0, 0, 0.58, 1).
QEasingCurve easeIn();
QEasingCurve easeOut();

} // namespace AnimationCurves

// Milliseconds for an animation of the given seconds: 0 under reduced motion
// (ReducedMotion::shared(), read at each call).
int animationDuration(double seconds);

} // namespace glyphora
