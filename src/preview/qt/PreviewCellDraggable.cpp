#include "preview/qt/PreviewCellDraggable.h"

#include <QMouseEvent>

namespace glyphora {

PreviewCellDraggable::PreviewCellDraggable(std::unique_ptr<PreviewImageSource> source, QWidget* parent)
    : PreviewCellLight(std::move(source), parent)
{
}

void PreviewCellDraggable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        pointer_.rightMouseDown();
    } else if (event->button() == Qt::LeftButton) {
        const QPointF screenPoint = event->globalPosition();
        pointer_.mouseDown({screenPoint.x(), screenPoint.y()});
    }
    event->accept();
}

void PreviewCellDraggable::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPointF screenPoint = event->globalPosition();
        pointer_.mouseDragged({screenPoint.x(), screenPoint.y()});
    }
    event->accept();
}

void PreviewCellDraggable::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointer_.mouseUp();
    event->accept();
}

} // namespace glyphora
