#include "ui/controls/qt/BorderView.h"

#include "ui/theme/qt/ColorResolution.h"

#include <QPainter>

namespace glyphora {

BorderView::BorderView(QWidget* parent) : QWidget(parent) {}

void BorderView::setColor(const std::optional<QColor>& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void BorderView::setBorderColor(const std::optional<QColor>& color)
{
    if (color == borderColor_)
        return;
    borderColor_ = color;
    update();
}

void BorderView::setBorderSize(double size)
{
    if (size == borderSize_)
        return;
    borderSize_ = size;
    update();
}

void BorderView::setBorder(BorderEdges border)
{
    if (border == border_)
        return;
    border_ = border;
    update();
}

void BorderView::paintEvent(QPaintEvent*)
{
    if (!color_ && border_.empty())
        return;
    QPainter painter(this);
    // The whole view, not only the part that needs painting.
    if (color_)
        painter.fillRect(QRectF(rect()), *color_);
    const QColor edgeColor = borderColor_.value_or(toQColor(Theme::current().Interface));
    for (const Rect& edge : borderEdgeRects({double(width()), double(height())}, inset_, borderSize_, border_))
        painter.fillRect(QRectF(edge.origin.x, edge.origin.y, edge.size.width, edge.size.height), edgeColor);
}

bool BorderView::event(QEvent* event)
{
    if (isThemeChange(event))
        update();
    return QWidget::event(event);
}

} // namespace glyphora
