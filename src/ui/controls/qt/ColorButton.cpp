#include "ui/controls/qt/ColorButton.h"

#include "ui/theme/qt/FocusRing.h"

#include "foundation/Preferences.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/theme/qt/TintedImages.h"

#include <QApplication>
#include <QChildEvent>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cmath>

namespace glyphora {

namespace {

const char* const attentionViewName = "attentionView";

ButtonStateValues<SRGBColor> toSRGBValues(const ButtonStateValues<QColor>& values)
{
    auto convert = [](const std::optional<QColor>& color) -> std::optional<SRGBColor> {
        if (!color)
            return std::nullopt;
        return toSRGB(*color);
    };
    return {convert(values.normal), convert(values.pressed), convert(values.pressedActive), convert(values.active),
            convert(values.disabled)};
}

} // namespace

ColorButton::ColorButton(QWidget* parent) : QAbstractButton(parent)
{
    setFont(kitFont(12, QFont::Medium));
    setAttribute(Qt::WA_Hover);
    // A right click is the button's own (the alternate action): it opens no
    // context menu, neither the button's nor a parent's.
    setContextMenuPolicy(Qt::PreventContextMenu);
    longPress_.setSingleShot(true);
    connect(&longPress_, &QTimer::timeout, this, [this] { fireAlternate(); });
}

QColor ColorButton::disabledTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
}

void ColorButton::setTitleColor(std::optional<QColor>& field, const std::optional<QColor>& color)
{
    if (field == color)
        return;
    field = color;
    update();
}

void ColorButton::setBorderColors(const ButtonStateValues<QColor>& colors)
{
    borderColors_ = colors;
    update();
}

void ColorButton::setFillColors(const ButtonStateValues<QColor>& colors)
{
    fillColors_ = colors;
    update();
}

void ColorButton::setImages(const ButtonStateValues<QImage>& images)
{
    images_ = images;
    update();
}

void ColorButton::setDisabledImageColor(const std::optional<QColor>& color)
{
    disabledImageColor_ = color;
    update();
}

void ColorButton::setImage(const QImage& image, bool isTemplate)
{
    shownImage_ = image;
    templateImage_ = isTemplate && !image.isNull() ? std::optional<QImage>(image) : std::nullopt;
    updateGeometry();
    update();
}

QImage ColorButton::shownImage()
{
    updateImage();
    return shownImage_;
}

void ColorButton::setImagePosition(ImagePosition position)
{
    imagePosition_ = position;
    update();
}

ButtonFlags ColorButton::flags() const
{
    return {isEnabled(), isDown(), isOn(), showState, showPressed, showPressedIfActive};
}

ButtonStatus ColorButton::status() const
{
    return buttonStatus(flags());
}

void ColorButton::setStatus(ButtonStatus status)
{
    const ButtonFlags next = flagsForStatus(flags(), status);
    setEnabled(next.enabled);
    setDown(next.highlighted);
    setOn(next.on);
    update();
}

bool ColorButton::isOn() const
{
    return isCheckable() ? isChecked() : on_;
}

void ColorButton::setOn(bool on)
{
    if (isCheckable())
        setChecked(on);
    else
        on_ = on;
    update();
}

QColor ColorButton::currentColor() const
{
    return toQColor(
        buttonTitleColor(status(), isOn(), toSRGBValues(colors_), Theme::current(), toSRGB(disabledTextColor())));
}

QColor ColorButton::currentBorderColor() const
{
    return toQColor(buttonBorderColor(status(), isOn(), toSRGBValues(borderColors_), Theme::current(),
                                      toSRGB(disabledTextColor())));
}

std::optional<QColor> ColorButton::currentFillColor() const
{
    return buttonFill(status(), isOn(), showState, fillColors_);
}

void ColorButton::updateImage()
{
    const ButtonStatus now = status();
    if (auto image = buttonImage(now, isOn(), showState, images_); image && !image->isNull()) {
        shownImage_ = *image;
    } else if (templateImage_) {
        const QColor tint = now == ButtonStatus::disabled ? disabledImageColor_.value_or(disabledTextColor())
                                                          : currentColor();
        shownImage_ = tintedImage(*templateImage_, tint);
    }
    // Otherwise the image shown last stays.
}

void ColorButton::setBordered(bool bordered)
{
    bordered_ = bordered;
    update();
}

void ColorButton::setRounded(bool rounded)
{
    rounded_ = rounded;
    update();
}

void ColorButton::setCircle(bool circle)
{
    circle_ = circle;
    update();
}

void ColorButton::setPadding(const EdgeInsets& padding)
{
    padding_ = padding;
    updateGeometry();
}

void ColorButton::applySkin()
{
    applySkin(Theme::current());
    update();
}

double ColorButton::cornerRadius() const
{
    if (circle_)
        return width() * 0.5;
    return rounded_ ? 7 : 0;
}

QSizeF ColorButton::contentSize() const
{
    const QString title = text();
    QSizeF image(0, 0);
    if (!shownImage_.isNull())
        image = shownImage_.deviceIndependentSize();
    if (title.isEmpty())
        return image;
    const QFontMetricsF metrics(font());
    const double spacing = image.isEmpty() ? 0 : 4;
    return {std::ceil(metrics.horizontalAdvance(title)) + image.width() + spacing,
            std::max(std::ceil(metrics.height()), image.height())};
}

QSize ColorButton::sizeHint() const
{
    const QSizeF content = contentSize();
    const bool imageOnly = imagePosition_ == ImagePosition::leading && text().isEmpty() && !shownImage_.isNull();
    const Size size = buttonIntrinsicSize({content.width(), content.height()}, padding_, imageOnly);
    return {int(std::ceil(size.width)), int(std::ceil(size.height))};
}

void ColorButton::paintEvent(QPaintEvent*)
{
    updateImage();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame = rect();
    if (bordered_)
        frame.adjust(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    const double radius = cornerRadius();
    shape.addRoundedRect(frame, radius, radius);
    if (auto fill = currentFillColor())
        painter.fillPath(shape, *fill);
    if (bordered_) {
        painter.setPen(QPen(currentBorderColor(), 1));
        painter.drawPath(shape);
    }

    // The image and the title side by side, centred within the padding.
    const QRectF inner = QRectF(rect()).adjusted(padding_.left, padding_.top, -padding_.right, -padding_.bottom);
    const QSizeF content = contentSize();
    const QString title = text();
    QSizeF imageSize;
    if (!shownImage_.isNull())
        imageSize = shownImage_.deviceIndependentSize();
    double x = inner.center().x() - content.width() * 0.5;
    const double midY = inner.center().y();
    // Leading means the start side of the layout direction.
    const bool imageFirst = (imagePosition_ == ImagePosition::leading) == (layoutDirection() == Qt::LeftToRight);
    auto drawImage = [&] {
        if (imageSize.isEmpty())
            return;
        painter.drawImage(QRectF(QPointF(x, midY - imageSize.height() * 0.5), imageSize), shownImage_);
        x += imageSize.width() + (title.isEmpty() ? 0 : 4);
    };
    auto drawTitle = [&] {
        if (title.isEmpty())
            return;
        const QFontMetricsF metrics(font());
        const double advance = metrics.horizontalAdvance(title);
        painter.setPen(currentColor());
        painter.setFont(font());
        painter.drawText(QPointF(x, midY + (metrics.ascent() - metrics.descent()) * 0.5), title);
        x += advance + (imageSize.isEmpty() ? 0 : 4);
    };
    if (imageFirst) {
        drawImage();
        drawTitle();
    } else {
        drawTitle();
        drawImage();
    }
    if (hasFocus())
        focusring::paint(painter, rect(), std::max(radius, 4.0), focusring::backgroundOf(*this));
}

bool ColorButton::event(QEvent* event)
{
    if (isThemeChange(event))
        update();
    return QAbstractButton::event(event);
}

void ColorButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The second action or nothing; the click goes no further.
        if (alternateAction)
            alternateAction();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && alternateAction) {
        watchingPress_ = true;
        fired_ = false;
        pressStart_ = event->globalPosition();
        const double delay = Preferences::shared().doubleValue(Preferences::longPressDelay());
        longPress_.start(int(std::max(0.0, delay) * 1000));
    }
    QAbstractButton::mousePressEvent(event);
}

void ColorButton::mouseMoveEvent(QMouseEvent* event)
{
    if (watchingPress_ && !fired_) {
        const QPointF now = event->globalPosition();
        if (buttonMovedBeyondDragDistance({pressStart_.x(), pressStart_.y()}, {now.x(), now.y()})) {
            fireAlternate();
            event->accept();
            return;
        }
    }
    // After the alternate action the press is over: the button must not
    // light up again while the pointer moves.
    if (watchingPress_ && fired_) {
        event->accept();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void ColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    longPress_.stop();
    const bool swallow = watchingPress_ && fired_;
    watchingPress_ = false;
    fired_ = false;
    if (swallow && event->button() == Qt::LeftButton) {
        event->accept();
        update();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void ColorButton::fireAlternate()
{
    longPress_.stop();
    if (fired_ || !watchingPress_)
        return;
    fired_ = true;
    // Ends the press without a click: the release then sends nothing, and the
    // button shows its on or off state again.
    setDown(false);
    update();
    QPointer<ColorButton> self(this);
    if (alternateAction)
        alternateAction();
    if (self)
        self->update();
}

void ColorButton::childEvent(QChildEvent* event)
{
    QAbstractButton::childEvent(event);
    // The attention copy stays above every other child.
    if (event->added() && attentionCopy_ && event->child() != attentionCopy_.data())
        attentionCopy_->raise();
}

void ColorButton::flash(QWidget* view, std::function<void()> completion)
{
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(1);
    view->setGraphicsEffect(effect);
    view->show();
    QPointer<QWidget> target(view);
    QTimer::singleShot(900, view, [target, effect, completion = std::move(completion)] {
        if (!target)
            return;
        auto* fade = new QPropertyAnimation(effect, "opacity", target);
        fade->setDuration(int(ReducedMotion::shared().duration(0.8) * 1000));
        fade->setStartValue(effect->opacity());
        fade->setEndValue(0.0);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.39, 0.33), QPointF(0.34, 1.0), QPointF(1, 1));
        fade->setEasingCurve(curve);
        QObject::connect(fade, &QPropertyAnimation::finished, target, [completion] {
            if (completion)
                completion();
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void ColorButton::showAttention(std::optional<bool> bounceVertically, const QColor& color)
{
    if (attentionCopy_) {
        // The earlier copy fades now; it still removes itself when its own flash ends.
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(attentionCopy_->graphicsEffect())) {
            auto* fade = new QPropertyAnimation(effect, "opacity", attentionCopy_);
            fade->setDuration(int(ReducedMotion::shared().duration(0.8) * 1000));
            fade->setEndValue(0.0);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    auto* copy = new ColorButton(this);
    copy->setObjectName(attentionViewName);
    const QColor fill = fillColors_.normal.value_or(toQColor(Theme::current().Base));
    ButtonStateValues<QColor> fills;
    fills.normal = fill;
    fills.pressed = fill;
    fills.active = fillColors_.active;
    copy->setFillColors(fills);
    copy->setNormalColor(color);
    copy->setActiveColor(colors_.active);
    copy->images_ = images_;
    copy->shownImage_ = shownImage_;
    copy->templateImage_ = templateImage_;
    copy->setFont(font());
    copy->setText(text());
    copy->imagePosition_ = imagePosition_;
    copy->padding_ = padding_;
    copy->rounded_ = rounded_;
    copy->circle_ = circle_;
    copy->alternateAction = alternateAction;
    QPointer<ColorButton> self(this);
    connect(copy, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->click();
    });
    const QSize size = copy->sizeHint();
    copy->resize(size);
    copy->move(layoutDirection() == Qt::RightToLeft ? width() - size.width() : 0, 0);
    attentionCopy_ = copy;
    copy->raise();
    QPointer<ColorButton> copyGuard(copy);
    flash(copy, [copyGuard] {
        if (copyGuard)
            copyGuard->deleteLater();
    });
    if (!bounceVertically)
        return;
    // A short hop of 9 pixels and back; none under reduced motion.
    const double duration = ReducedMotion::shared().duration(0.3);
    if (duration <= 0)
        return;
    const QPoint start = pos();
    const QPoint away = *bounceVertically ? start - QPoint(0, 9) : start + QPoint(9, 0);
    auto* bounce = new QPropertyAnimation(this, "pos", this);
    bounce->setDuration(int(duration * 1000));
    bounce->setKeyValueAt(0, start);
    bounce->setKeyValueAt(0.4, away);
    bounce->setKeyValueAt(1, start);
    bounce->setEasingCurve(QEasingCurve::OutQuad);
    bounce->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace glyphora
