#include "detail/qt/CharacterGridCell.h"

#include "ui/qt/CellRevealEffect.h"

#include <QMouseEvent>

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

void CharacterGridCell::reveal(double duration, double delay, double dx, double dy)
{
    revealWidget(this, duration, delay, dx, dy);
}

void CharacterGridCell::stopAnimations() { stopWidgetReveal(this); }

} // namespace glyphora
