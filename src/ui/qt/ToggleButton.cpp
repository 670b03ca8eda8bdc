#include "ui/qt/ToggleButton.h"

#include "ui/ReducedMotion.h"
#include "ui/qt/ColorButton.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/Skinnable.h"
#include "ui/qt/TintedImages.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace glyphora {

ToggleButton::ToggleButton(QWidget* parent)
    : QWidget(parent), button_(new ColorButton(this)), closeButton_(new ColorButton(this))
{
    closeButton_->setImage(clearTemplateImage(), true);
    closeButton_->setNormalColor(toQColor(Theme::current().Primary));
    closeButton_->setPressedColor(toQColor(Theme::current().ActionPressed));
    closeButton_->setPadding({2, 4, 2, 6});
    closeButton_->hide();
    connect(closeButton_, &QAbstractButton::clicked, this, [this] { close(); });
    layoutButtons();
}

void ToggleButton::setOn()
{
    if (fade_)
        fade_->stop();
    on_ = true;
    auto* effect = new QGraphicsOpacityEffect(closeButton_);
    effect->setOpacity(1);
    closeButton_->setGraphicsEffect(effect);
    closeButton_->show();
    layoutButtons();
    update();
}

void ToggleButton::close()
{
    if (closeAction)
        closeAction();
    setOff(ButtonStatus::normal);
}

void ToggleButton::setOff(ButtonStatus status)
{
    button_->setStatus(status);
    if (!on_)
        return;
    on_ = false;
    // The button takes the close button's place at the trailing end.
    layoutButtons();
    update();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(closeButton_->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(closeButton_);
        closeButton_->setGraphicsEffect(effect);
    }
    const int duration = int(ReducedMotion::shared().duration(0.4) * 1000);
    if (toggleStateChanged)
        toggleStateChanged();
    auto hideIfOff = [this] {
        if (!on_)
            closeButton_->hide();
    };
    if (duration <= 0) {
        effect->setOpacity(0);
        hideIfOff();
        return;
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(duration);
    fade->setEndValue(0.0);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.03, 0.64), QPointF(0, 1), QPointF(1, 1));
    fade->setEasingCurve(curve);
    connect(fade, &QPropertyAnimation::finished, this, hideIfOff);
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToggleButton::layoutButtons()
{
    const QSize closeSize = closeButton_->sizeHint();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int buttonWidth = on_ ? std::max(0, width() - closeSize.width()) : width();
    button_->setGeometry(rtl ? width() - buttonWidth : 0, 0, buttonWidth, height());
    closeButton_->setGeometry(rtl ? 0 : width() - closeSize.width(), 0, closeSize.width(), height());
}

QSize ToggleButton::sizeHint() const
{
    const QSize button = button_->sizeHint();
    const QSize close = closeButton_->sizeHint();
    return {button.width() + (on_ ? close.width() : 0), std::max(button.height(), close.height())};
}

void ToggleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = height() * 0.5;
    if (!on_)
        return;
    painter.setPen(QPen(toQColor(Theme::current().Primary), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void ToggleButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

bool ToggleButton::event(QEvent* event)
{
    if (isThemeChange(event)) {
        closeButton_->setNormalColor(toQColor(Theme::current().Primary));
        closeButton_->setPressedColor(toQColor(Theme::current().ActionPressed));
        update();
    }
    return QWidget::event(event);
}

void ToggleButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutButtons();
    QWidget::changeEvent(event);
}

} // namespace glyphora
