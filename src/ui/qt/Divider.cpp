#include "ui/qt/Divider.h"

#include <QMouseEvent>

namespace glyphora {

Divider::Divider(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
}

void Divider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !delegate_) {
        event->ignore();
        return;
    }
    pressed_ = true;
    event->setAccepted(delegate_->dividerMouseDown(*event));
}

void Divider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) || !delegate_) {
        event->ignore();
        return;
    }
    event->setAccepted(delegate_->dividerMouseDragged(*event));
}

void Divider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_ || !delegate_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    event->setAccepted(delegate_->dividerMouseUp());
}

} // namespace glyphora
