#include "lists/qt/ActivationButton.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/TemplateImages.h"

#include <QPainter>

namespace glyphora {

namespace {

bool showsActive(const CellConfig::Activation& activation)
{
    using Kind = CellConfig::Activation::Kind;
    return activation.kind == Kind::full || activation.kind == Kind::half;
}

} // namespace

ActivationButton::ActivationButton(QWidget* parent) : ColorButton(parent)
{
    setBordered(false);
    setFocusPolicy(Qt::NoFocus);
    updateImage();
}

void ActivationButton::setActivation(const CellConfig::Activation& activation)
{
    if (activation == activation_)
        return;
    activation_ = activation;
    updateImage();
}

QColor ActivationButton::badgeColor(const CellConfig::Activation& activation)
{
    const Theme& theme = Theme::current();
    // A locked badge stands for active fonts: it keeps the active tint.
    if (activation.kind == CellConfig::Activation::Kind::isProtected)
        return toQColor(theme.Primary);
    if (!showsActive(activation))
        return toQColor(theme.LabelAction);
    return toQColor(activation.alternate ? theme.Secondary : theme.Primary);
}

QColor ActivationButton::selectedBadgeColor(const CellConfig::Activation& activation)
{
    QColor colour = toQColor(Theme::current().SelectionLabel);
    if (activation.kind != CellConfig::Activation::Kind::isProtected && !showsActive(activation))
        colour.setAlphaF(colour.alphaF() * 0.55);
    return colour;
}

void ActivationButton::paintBadge(QPainter& painter, const QRectF& rect, const CellConfig::Activation& activation,
                                  bool selected)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage badge = tintedTemplateImage(QString::fromStdString(activation.image(Theme::current().isHighContrast)),
                                             selected ? selectedBadgeColor(activation) : badgeColor(activation), ratio);
    if (badge.isNull())
        return;
    const QSizeF size = badge.deviceIndependentSize();
    const QPointF origin(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2);
    painter.drawImage(QRectF(origin, size), badge);
}

void ActivationButton::updateImage()
{
    const QImage badge =
        glyphora::templateImage(QString::fromStdString(activation_.image(Theme::current().isHighContrast)), devicePixelRatioF());
    setImage(badge, true);
    setNormalColor(badgeColor(activation_));
    update();
}

} // namespace glyphora
