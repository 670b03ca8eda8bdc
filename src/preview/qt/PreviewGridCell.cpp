#include "preview/qt/PreviewGridCell.h"

#include "ui/grid/qt/CellRevealEffect.h"

#include <QMouseEvent>

namespace glyphora {

PreviewGridCell::PreviewGridCell(std::unique_ptr<PreviewImageSource> source, QWidget* parent)
    : PreviewCell(std::move(source), parent)
{
    PreviewCell::setDelegate(this);
    connect(this, &PreviewCell::familyRequested, this, [this] { notifyFamilyClick(); });
}

void PreviewGridCell::mousePressEvent(QMouseEvent* event)
{
    pressPosition_ = event->globalPosition().toPoint();
    PreviewCell::mousePressEvent(event);
}

void PreviewGridCell::mouseReleaseEvent(QMouseEvent* event)
{
    modifiers_ = event->modifiers();
    PreviewCell::mouseReleaseEvent(event);
}

void PreviewGridCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press still counts as a press (its release is a click).
    PreviewCell::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        notifyDoubleClick();
}

void PreviewGridCell::previewCellClicked(bool shift)
{
    notifyClick(shift ? modifiers_ | Qt::ShiftModifier : modifiers_);
}

void PreviewGridCell::previewCellRightClicked() { notifyRightClick(pressPosition_); }

QString PreviewGridCell::accessibleName() const { return QString::fromStdString(title().value_or(std::string())); }

std::optional<bool> PreviewGridCell::accessibleSelection() const
{
    return selection() != CellConfig::Selection::none;
}

void PreviewGridCell::reveal(double duration, double delay, double dx, double dy)
{
    revealWidget(this, duration, delay, dx, dy);
}

void PreviewGridCell::stopAnimations()
{
    stopWidgetReveal(this);
}

} // namespace glyphora
