#include "ui/qt/SimpleGridCell.h"

#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

#include <QPainter>
#include <QPaintEvent>

namespace glyphora {

SimpleGridCell::SimpleGridCell(int index, QWidget* parent) : QWidget(parent), index_(index)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SimpleGridCell::setIndex(int index)
{
    index_ = index;
    update();
}

QColor SimpleGridCell::color() const
{
    return color_ ? *color_ : toQColor(Theme::current().Primary);
}

void SimpleGridCell::setColor(std::optional<QColor> color)
{
    color_ = std::move(color);
    update();
}

void SimpleGridCell::setTextColor(const QColor& color)
{
    textColor_ = color;
    update();
}

void SimpleGridCell::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), color());
    painter.setPen(textColor_);
    painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, QString::number(index_));
}

} // namespace glyphora
