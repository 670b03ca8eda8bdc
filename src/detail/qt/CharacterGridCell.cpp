#include "detail/qt/CharacterGridCell.h"

#include "ui/theme/Theme.h"
#include "ui/grid/qt/CellRevealEffect.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QMouseEvent>
#include <QPainter>

namespace glyphora {

CharacterGridCell::CharacterGridCell(std::unique_ptr<PreviewImageSource> source, QWidget* parent)
    : PreviewCellDraggable(std::move(source), parent)
{
    setDelegate(static_cast<DraggableCellPointer::Delegate*>(this));
}

void CharacterGridCell::mousePressEvent(QMouseEvent* event)
{
    pressPosition_ = event->globalPosition().toPoint();
    modifiers_ = event->modifiers();
    PreviewCellDraggable::mousePressEvent(event);
}

void CharacterGridCell::mouseReleaseEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    PreviewCellDraggable::mouseReleaseEvent(event);
}

void CharacterGridCell::setCurrent(bool current)
{
    if (current == current_)
        return;
    current_ = current;
    update();
}

void CharacterGridCell::paintEvent(QPaintEvent* event)
{
    PreviewCellDraggable::paintEvent(event);
    if (!current_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(Theme::current().Selection), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void CharacterGridCell::reveal(double duration, double delay, double dx, double dy)
{
    revealWidget(this, duration, delay, dx, dy);
}

void CharacterGridCell::stopAnimations() { stopWidgetReveal(this); }

} // namespace glyphora
