#pragma once
// Scrolling a detail tab from inside: the tab asks the scroll area around it
// (the pane's body) to show a point of the tab, without animation, and reads
// which part of it is visible.

#include <QRect>

class QWidget;

namespace glyphora {

// Scrolls the nearest enclosing scroll area so that the tab's y comes to the
// top, below whatever header the enclosing views keep clear of (as far as
// the area can scroll). Nothing without a scroll area.
void scrollViewTo(QWidget* view, int y);
// The part of the view shown by the enclosing scroll area, in the view's
// coordinates; the whole view without one.
QRect visibleRectOf(const QWidget* view);
// The first line of the view that shows below the pane's header, in the
// view's coordinates: the visible top where no header covers it.
int uncoveredTopOf(const QWidget* view);

} // namespace glyphora
