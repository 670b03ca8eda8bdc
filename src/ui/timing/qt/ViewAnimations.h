#pragma once
// Operations any view may use: a fade-in of a freshly shown widget, a short
// bounce that draws the eye to a control, a refresh of the pointer-tracking
// rectangles through a widget tree, and pinning a widget inside an ancestor
// with insets. Every duration is 0 under reduced motion. Main thread only.

#include <QMargins>
#include <QPointF>

class QWidget;

namespace glyphora {

// Fades the widget in from transparent over 0.4 s on the standard curve, or
// 0.8 s on the slow one; a second fade replaces a running one. The widget's
// own look is unchanged afterwards. A widget that already carries another
// graphics effect is left alone.
void fadeIn(QWidget* widget, bool slow = false);
// The same on the standard curve over the given time; 0 shows the widget at once.
void fadeInOver(QWidget* widget, double seconds);
// Whether a fade runs on the widget.
bool isFading(const QWidget* widget);

// Shakes the widget once within its parent (0.6 s): to the left by the
// distance and then by a third of it, or upwards the same; it ends where it
// started. A window has no parent to move in: logged, nothing done.
void bounce(QWidget* widget, bool horizontal, double distance);
bool isBouncing(const QWidget* widget);
// The bounce's offset at a point of its progress (0 to 1): keyframes at 0,
// 0.4, 0.7, 0.85 and 1 (rest, first offset, rest, second offset, rest),
// eased out towards each offset and in back to rest.
QPointF bounceOffset(double progress, bool horizontal, double distance);

// Every widget of the tree that keeps tracking rectangles (itself or through
// a QObject child) recomputes them; parents before children.
void updateTrackingAreasRecursively(QWidget* widget);

// Keeps the widget's geometry at the ancestor's rectangle less the insets
// (left, top, right, bottom) from now on, following the ancestor's resizes.
void pin(QWidget* widget, QWidget* ancestor, QMargins insets);

} // namespace glyphora
