#include "ui/frames/qt/ScrollRequests.h"

#include "ui/frames/ScrollClamp.h"

#include <QAbstractScrollArea>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWidget>

namespace glyphora {

namespace {

constexpr int animationMilliseconds = 250;

// The content point of the area that lies under `point` of `view`.
QPoint contentPoint(QAbstractScrollArea& area, QWidget& view, QPoint point)
{
    const QPoint inViewport = view.mapTo(area.viewport(), point);
    return {area.horizontalScrollBar()->value() + inViewport.x(), area.verticalScrollBar()->value() + inViewport.y()};
}

ScrollOrigin clamped(QAbstractScrollArea& area, QPoint origin)
{
    // The bars' ranges stand for the document less the view; their minimum
    // for a leading inset.
    const QScrollBar* horizontal = area.horizontalScrollBar();
    const QScrollBar* vertical = area.verticalScrollBar();
    ScrollInsets insets;
    insets.left = -horizontal->minimum();
    insets.top = -vertical->minimum();
    const double viewWidth = area.viewport()->width();
    const double viewHeight = area.viewport()->height();
    return clampedScrollOrigin({double(origin.x()), double(origin.y())},
                               horizontal->maximum() + viewWidth + horizontal->minimum(),
                               vertical->maximum() + viewHeight + vertical->minimum(), viewWidth, viewHeight, insets);
}

void animate(QScrollBar& bar, int value)
{
    auto* animation = new QPropertyAnimation(&bar, "value", &bar);
    animation->setDuration(animationMilliseconds);
    animation->setStartValue(bar.value());
    animation->setEndValue(value);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

QAbstractScrollArea* enclosingScrollArea(QWidget& view)
{
    for (QWidget* widget = view.parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return area;
    }
    return nullptr;
}

QPoint offsetScrollTo(QWidget& view, QPoint point, bool animated)
{
    QPoint target = point;
    for (QWidget* widget = &view; widget; widget = widget->parentWidget()) {
        if (auto* adjusting = dynamic_cast<ScrollTargetAdjusting*>(widget))
            target = adjusting->adjustScrollTarget(target, view);
    }
    QAbstractScrollArea* area = enclosingScrollArea(view);
    if (!area)
        return target;
    const QPoint origin = contentPoint(*area, view, target);
    if (animated) {
        scrollAnimated(*area, origin);
    } else {
        area->horizontalScrollBar()->setValue(origin.x());
        area->verticalScrollBar()->setValue(origin.y());
    }
    return target;
}

QRect adjustRectToScrollTo(QWidget& view, QRect rect)
{
    for (QWidget* widget = &view; widget; widget = widget->parentWidget()) {
        if (auto* adjusting = dynamic_cast<ScrollTargetAdjusting*>(widget))
            rect = adjusting->adjustScrollRect(rect, view);
    }
    return rect;
}

void scrollAnimated(QAbstractScrollArea& area, QPoint origin)
{
    const ScrollOrigin target = clamped(area, origin);
    animate(*area.horizontalScrollBar(), static_cast<int>(target.x));
    animate(*area.verticalScrollBar(), static_cast<int>(target.y));
}

} // namespace glyphora
