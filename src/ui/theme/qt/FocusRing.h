#pragma once
// The mark of the keyboard focus on the controls that paint themselves (the
// toolbar's buttons and toggles, the sidebar's buttons): a ring of the
// theme's Primary colour just inside the control's edge, made legible on
// what the control sits on, so that it shows in every theme, the
// high-contrast ones included. Main thread only.

#include <QColor>

class QPainter;
class QRectF;
class QWidget;

namespace glyphora::focusring {

// The ring's line width, in device-independent pixels.
constexpr double lineWidth = 2;

// The ring's colour on `background`: the theme's Primary, moved in lightness
// until it reads there.
QColor colour(const QColor& background);

// The colour `widget` is drawn on: the fill of the nearest widget (itself or
// a parent) that fills its background.
QColor backgroundOf(const QWidget& widget);

// Draws the ring inside `rect` with corners of `radius`.
void paint(QPainter& painter, const QRectF& rect, double radius, const QColor& background);

} // namespace glyphora::focusring
