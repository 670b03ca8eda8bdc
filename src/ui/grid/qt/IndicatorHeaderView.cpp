#include "ui/grid/qt/IndicatorHeaderView.h"

#include "ui/grid/CellConfig.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"
#include "ui/theme/qt/TemplateImages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace glyphora {

IndicatorHeaderView::IndicatorHeaderView(const QString& title, bool enabled, bool isAlternate, QWidget* parent)
    : QWidget(parent), isEnabled(enabled), label_(new Label(title, Label::Variant::regular, this)),
      indicator_(new QLabel(this)), isAlternate_(isAlternate),
      hover_(std::make_unique<HoverManager>(this, this, false))
{
    installIndicatorHeaderAccessibility();
    label_->setTextFormat(Qt::PlainText);
    updateIndicator(HoverState::normal());
    // The indicator 15 points in, 2 before the title; the title 8 points
    // from the top and the bottom.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 8, 0, 8);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(indicator_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

IndicatorHeaderView::~IndicatorHeaderView()
{
    // The manager ends before the view it reports to.
    hover_.reset();
}

void IndicatorHeaderView::setOnHover(std::function<void(const HoverState&)> onHover)
{
    onHover_ = std::move(onHover);
    if (onHover_)
        hover_->startTracking();
    else
        hover_->stopTracking();
}

void IndicatorHeaderView::updateIndicator(const HoverState& state)
{
    const Theme& theme = Theme::current();
    const bool contrast = theme.isHighContrast;
    const bool hovered = state.hover.has_value();
    SRGBColor tint = isEnabled ? theme.Primary : theme.LabelAction;
    QString name;
    if (isAlternate_) {
        name = contrast ? "activatedLockTemplate" : "lockedMiniTemplate";
    } else if (hovered) {
        name = isEnabled ? (contrast ? "activatedMinusTemplate" : "minusMiniTemplate")
                         : (contrast ? "activatedFullTemplate" : "activatedMiniTemplate");
        tint = theme.Action;
    } else {
        const CellConfig::Activation badge =
            isEnabled ? CellConfig::Activation::full(false) : CellConfig::Activation::inactive();
        name = QString::fromStdString(badge.image(contrast));
    }
    imageName_ = name;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(tintedTemplateImage(name, toQColor(tint), ratio));
    pixmap.setDevicePixelRatio(ratio);
    indicator_->setPixmap(pixmap);
}

QRect IndicatorHeaderView::activeRect() const
{
    const QRect labelFrame = label_->geometry();
    const QRect area(0, 0, labelFrame.right() + 1, labelFrame.height() + 16);
    return area.intersected(visibleRegion().isEmpty() ? rect() : visibleRegion().boundingRect());
}

void IndicatorHeaderView::hoverStateChanged(const HoverState& state)
{
    updateIndicator(state);
    if (onHover_)
        onHover_(state);
}

void IndicatorHeaderView::mousePressEvent(QMouseEvent* event)
{
    // The context click of a one-button habit (Meta with the primary
    // button) counts as a right click; Ctrl-click stays a click.
    const bool contextClick = event->button() == Qt::RightButton ||
                              (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier));
    if (contextClick) {
        if (onRightClick && activeRect().contains(event->position().toPoint()))
            onRightClick(event);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
    event->accept();
}

void IndicatorHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !event->modifiers().testFlag(Qt::MetaModifier) && onClick &&
        activeRect().contains(event->position().toPoint()))
        onClick(event);
    QWidget::mouseReleaseEvent(event);
}

void IndicatorHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    hover_->updateTrackingAreas();
}

} // namespace glyphora
