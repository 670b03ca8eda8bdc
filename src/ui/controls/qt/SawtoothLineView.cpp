#include "ui/controls/qt/SawtoothLineView.h"

#include "ui/controls/SawtoothPath.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace glyphora {

// Draws no background: what lies under the line shows through.
SawtoothLineView::SawtoothLineView(QWidget* parent) : QWidget(parent) {}

void SawtoothLineView::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void SawtoothLineView::setLineWidth(double lineWidth)
{
    if (lineWidth == lineWidth_)
        return;
    lineWidth_ = lineWidth;
    update();
}

void SawtoothLineView::paintEvent(QPaintEvent*)
{
    const std::vector<Point> points = sawtoothPath({double(width()), double(height())}, lineWidth_);
    // A path of its start point alone draws nothing.
    if (points.size() < 2)
        return;
    QPainterPath path(QPointF(points.front().x, points.front().y));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x, points[i].y);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, lineWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace glyphora
