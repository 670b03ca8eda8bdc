#include "detail/qt/DetailScrolling.h"

#include "detail/qt/DetailBodyView.h"
#include "ui/frames/qt/ScrollRequests.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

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
    if (!view || !enclosingScrollArea(view))
        return;
    // The request passes up through the pane's body, which keeps the
    // point clear of its header; the horizontal position stays.
    offsetScrollTo(*view, QPoint(visibleRectOf(view).left(), y), false);
}

QRect visibleRectOf(const QWidget* view)
{
    QScrollArea* area = enclosingScrollArea(view);
    if (!area)
        return view->rect();
    // The viewport is the content's parent: map from it, not to the content.
    const QRect viewport(area->widget()->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
    const QRect inView(view->mapFrom(area->widget(), viewport.topLeft()), viewport.size());
    return inView.intersected(view->rect());
}

int uncoveredTopOf(const QWidget* view)
{
    const QRect visible = visibleRectOf(view);
    auto* body = dynamic_cast<DetailBodyView*>(enclosingScrollArea(view));
    if (!body)
        return visible.top();
    const int below = view->mapFrom(body->viewport(), QPoint(0, int(std::lround(body->headerNow())))).y();
    return std::max(visible.top(), below);
}

} // namespace glyphora
