#include "ui/base/qt/ContainerView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace glyphora {

ContainerView::ContainerView(QWidget* parent) : QWidget(parent) {}

void ContainerView::setColor(const std::optional<QColor>& color)
{
    if (color_ == color)
        return;
    color_ = color;
    setAttribute(Qt::WA_OpaquePaintEvent, isOpaqueFill());
    update();
}

void ContainerView::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    // The corners show what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent, isOpaqueFill());
}

bool ContainerView::isOpaqueFill() const
{
    return color_ && cornerRadius_ == 0 && color_->alphaF() >= 1;
}

void ContainerView::paintEvent(QPaintEvent*)
{
    if (!color_ && image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
    const QRectF bounds = rect();
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    if (color_)
        painter.fillRect(bounds, *color_);
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(bounds, image_, QRectF(image_.rect()));
    }
}

void ContainerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && swallowsClicks())
        event->accept();
    else
        event->ignore();
}

void ContainerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && swallowsClicks())
        event->accept();
    else
        event->ignore();
}

bool ContainerView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        QWidget* nowIn = parentWidget() || isWindow() ? window() : nullptr;
        if (nowIn != lastWindow_) {
            lastWindow_ = nowIn;
            if (onDidMoveToWindow)
                onDidMoveToWindow();
        }
    }
    return QWidget::event(event);
}

} // namespace glyphora
