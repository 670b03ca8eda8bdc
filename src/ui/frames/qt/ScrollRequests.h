#pragma once
// Scroll requests through the widget tree. A widget asks for a point of its
// own to be brought to the top-left of its scroll area; on the way up every
// enclosing widget that is a ScrollTargetAdjusting may move the target (a
// view with a fixed header above its scrolling body adds the header's
// height). Only the widget that asked scrolls: at once, or animated on the
// scroll bars of its enclosing scroll area. Main thread.

#include <QPoint>
#include <QRect>

class QAbstractScrollArea;
class QWidget;

namespace glyphora {

// Mixed into a widget that adjusts the scroll targets of the widgets inside it.
class ScrollTargetAdjusting {
public:
    virtual ~ScrollTargetAdjusting() = default;
    // The target, in `origin`'s coordinates, as this widget wants it.
    virtual QPoint adjustScrollTarget(QPoint target, QWidget& origin) { (void)origin; return target; }
    virtual QRect adjustScrollRect(QRect rect, QWidget& origin) { (void)origin; return rect; }
};

// The point as the widget itself and then its enclosing widgets adjust it; then the
// scroll of `view`'s enclosing scroll area to it (animated when asked and
// there is one). Returns the adjusted point.
QPoint offsetScrollTo(QWidget& view, QPoint point, bool animated);
// The rectangle as the enclosing widgets adjust it; nothing scrolls.
QRect adjustRectToScrollTo(QWidget& view, QRect rect);

// The scroll area around a widget (its viewport's or a descendant's); none outside one.
QAbstractScrollArea* enclosingScrollArea(QWidget& view);
// Moves the scroll bars to the origin (in content coordinates), clamped to
// what they can reach, over a short animation.
void scrollAnimated(QAbstractScrollArea& area, QPoint origin);

} // namespace glyphora
