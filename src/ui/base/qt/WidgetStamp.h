#pragma once
// Draws a kit view that is never shown into a cell of an item view, at the
// cell's size: how painted tables show the kit's group headers and lines
// without a live widget per row. Main thread only.

#include <QRect>

class QPainter;
class QWidget;

namespace glyphora {

// Resizes `widget` to `target`'s size and draws it and its children at
// `target`. Nothing is drawn for an empty target.
void stampWidget(QPainter& painter, QWidget& widget, const QRect& target);

} // namespace glyphora
