#include "detail/qt/DetailScrolling.h"

#include <QScrollArea>
#include <QScrollBar>

namespace glyphora {

namespace {

QScrollArea* enclosingScrollArea(const QWidget* view)
{
    for (QWidget* parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->widget())
            return area;
    return nullptr;
}

} // namespace

void scrollViewTo(QWidget* view, int y)
{
    QScrollArea* area = enclosingScrollArea(view);
    if (!area)
        return;
    const int target = view->mapTo(area->widget(), QPoint(0, y)).y();
    area->verticalScrollBar()->setValue(target);
}

QRect visibleRectOf(const QWidget* view)
{
    QScrollArea* area = enclosingScrollArea(view);
    if (!area)
        return view->rect();
    const QRect viewport(area->viewport()->mapTo(area->widget(), QPoint(0, 0)), area->viewport()->size());
    const QRect inView(view->mapFrom(area->widget(), viewport.topLeft()), viewport.size());
    return inView.intersected(view->rect());
}

} // namespace glyphora
