#include "ui/controls/qt/Slider.h"

#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/FocusRing.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {
constexpr double tickWidth = 3;
constexpr double tickHeight = 6;
// The track runs from this far inside each end.
constexpr double trackInset = 3;
} // namespace

Slider::Slider(QWidget* parent) : QWidget(parent), hoverManager_(this, this, false)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The keyboard reaches it by Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    hoverManager_.startTracking();
}

Slider::~Slider()
{
    hoverManager_.stopTracking();
}

SliderGeometry Slider::geometry() const
{
    return SliderGeometry{static_cast<double>(width()), minValue_, maxValue_,
                          layoutDirection() == Qt::RightToLeft};
}

void Slider::store(double value)
{
    if (nudgeAnimation_)
        nudgeAnimation_->stop();
    const double clamped = geometry().clamp(value);
    if (clamped == value_)
        return;
    value_ = clamped;
    update();
    if (notifyDelegate_ && changed_)
        changed_(*this);
}

void Slider::setValue(double value)
{
    store(value);
}

void Slider::setStartValue(double value)
{
    const bool notify = notifyDelegate_;
    notifyDelegate_ = false;
    store(value);
    notifyDelegate_ = notify;
}

void Slider::setMinValue(double value)
{
    minValue_ = value;
    update();
}

void Slider::setMaxValue(double value)
{
    maxValue_ = value;
    update();
}

void Slider::setMarkers(std::vector<double> markers)
{
    markers_ = std::move(markers);
    update();
}

void Slider::setZeroFill(bool zeroFill)
{
    zeroFill_ = zeroFill;
    update();
}

QColor Slider::fillColor() const
{
    return fillColor_ ? *fillColor_ : toQColor(Theme::current().Primary);
}

void Slider::setFillColor(std::optional<QColor> color)
{
    fillColor_ = std::move(color);
    update();
}

void Slider::beginDrag(QPointF point)
{
    pressed_ = true;
    update();
    const double knobX = std::floor(geometry().position(value_)) + 0.5;
    const double radius = knobDiameter() / 2;
    const QRectF knob(knobX - radius, height() / 2.0 - radius, 2 * radius, 2 * radius);
    if (knob.contains(point))
        startDragOffset_ = std::round(point.x() - knob.center().x());
    else
        startDragOffset_.reset();
}

void Slider::updateWith(bool snapToMarker, QPointF point)
{
    store(geometry().valueForPointer(point.x(), startDragOffset_, snapToMarker, markers_, value_, snapping_));
}

void Slider::endDrag()
{
    pressed_ = false;
    startDragOffset_.reset();
    update();
}

void Slider::nudge()
{
    const auto slider = geometry();
    const double end = std::floor(slider.position(value_)) + 0.5;
    const double start = slider.rightToLeft ? width() - SliderGeometry::endInset : SliderGeometry::endInset;
    const int duration = animationDuration(slider.nudgeDuration(value_));
    if (!nudgeAnimation_) {
        nudgeAnimation_ = new QVariantAnimation(this);
        connect(nudgeAnimation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(nudgeAnimation_, &QVariantAnimation::finished, this, [this] { update(); });
    }
    nudgeAnimation_->stop();
    if (duration <= 0)
        return;
    nudgeAnimation_->setStartValue(start);
    nudgeAnimation_->setEndValue(end);
    nudgeAnimation_->setDuration(duration);
    nudgeAnimation_->setEasingCurve(AnimationCurves::entry());
    nudgeAnimation_->start();
}

bool Slider::isNudging() const
{
    return nudgeAnimation_ && nudgeAnimation_->state() == QAbstractAnimation::Running;
}

double Slider::drawnKnobX() const
{
    if (isNudging())
        return nudgeAnimation_->currentValue().toDouble();
    return std::floor(geometry().position(value_)) + 0.5;
}

double Slider::knobDiameter() const
{
    return hoverManager_.state().hover || pressed_ ? knobSizeHover : knobSize;
}

QSize Slider::sizeHint() const
{
    return {120, 21};
}

QSize Slider::minimumSizeHint() const
{
    return {static_cast<int>(2 * SliderGeometry::endInset) + 1, 21};
}

void Slider::hoverStateChanged(const HoverState&)
{
    update();
}

void Slider::paintEvent(QPaintEvent*)
{
    const auto slider = geometry();
    const double w = width();
    const double h = height();
    const QColor fill = fillColor();
    const SRGBColor interfacePressed = Theme::current().InterfacePressed;
    const QColor track = toQColor(interfacePressed);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Ticks under the track, hanging below it; a faint gradient lifts them
    // off the background.
    if (!markers_.empty()) {
        const QColor top =
            toQColor(interfacePressed.linearBlend(interfacePressed.isDark() ? SRGBColor{1, 1, 1, 1}
                                                                           : SRGBColor{0, 0, 0, 1},
                                                  0.04));
        const double tickTop = h - (std::floor(h / 2 - 1.5) - 1);
        for (double marker : markers_) {
            const double x = slider.markerTickX(marker);
            const QRectF tick(x - tickWidth / 2, tickTop, tickWidth, tickHeight);
            QLinearGradient gradient(tick.bottomLeft(), tick.topLeft());
            gradient.setColorAt(0, top);
            gradient.setColorAt(1, track);
            painter.setBrush(gradient);
            painter.drawRoundedRect(tick, tickWidth / 2, tickWidth / 2);
        }
    }

    // The track, and the fill inside its shape.
    const double trackY = std::floor(h / 2) + 0.5 - barHeight / 2;
    QPainterPath trackShape;
    trackShape.addRoundedRect(QRectF(trackInset, trackY, std::max(0.0, w - 2 * trackInset), barHeight), 1.5, 1.5);
    painter.fillPath(trackShape, track);
    const double knobX = drawnKnobX();
    // While the knob slides in, the fill's edge at the knob slides with it.
    const double zeroX = slider.zeroPosition(zeroFill_);
    const double edge = isNudging() ? knobX : slider.position(value_);
    const double fillFrom = std::min(zeroX, edge);
    const double fillTo = std::max(zeroX, edge);
    painter.save();
    painter.setClipPath(trackShape);
    painter.fillRect(QRectF(fillFrom, 0, fillTo - fillFrom, h), fill);
    painter.restore();

    // The knob with its soft shadow, one pixel down.
    const double diameter = knobDiameter();
    const double shadowRadius = hoverManager_.state().hover || pressed_ ? 2 : 1;
    const QPointF centre(knobX, h / 2);
    QColor shadow = toQColor(toSRGB(fill).linearBlend(SRGBColor{0, 0, 0, 1}, 0.5));
    shadow.setAlphaF(0.3);
    painter.setBrush(shadow);
    const double shadowDiameter = diameter + shadowRadius;
    painter.drawEllipse(centre + QPointF(0, 1), shadowDiameter / 2, shadowDiameter / 2);
    painter.setBrush(fill);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);

    if (hasFocus()) {
        const double ring = knobSizeHover / 2 + focusring::lineWidth + 1;
        focusring::paint(painter, QRectF(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring), ring,
                         focusring::backgroundOf(*this));
    }
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    const double range = maxValue_ - minValue_;
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (range <= 0 || held != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double line = keyStep_ > 0 ? keyStep_ : range / 100;
    const double page = std::max(line, std::round(range / 10 / line) * line);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    std::optional<double> target;
    switch (event->key()) {
    case Qt::Key_Right: target = value_ + (mirrored ? -line : line); break;
    case Qt::Key_Left: target = value_ + (mirrored ? line : -line); break;
    case Qt::Key_Up: target = value_ + line; break;
    case Qt::Key_Down: target = value_ - line; break;
    case Qt::Key_PageUp: target = value_ + page; break;
    case Qt::Key_PageDown: target = value_ - page; break;
    case Qt::Key_Home: target = minValue_; break;
    case Qt::Key_End: target = maxValue_; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // On the steps' grid, so that a value left between two steps (by a drag,
    // or a palette between two presets) comes back onto it.
    const double steps = std::round((*target - minValue_) / line);
    const double value = std::clamp(minValue_ + steps * line, minValue_, maxValue_);
    changingByKey_ = true;
    store(*target == maxValue_ ? maxValue_ : value);
    changingByKey_ = false;
    event->accept();
}

void Slider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void Slider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (!shouldHandleEvents_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    beginDrag(event->position());
    updateWith(false, event->position());
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (!shouldHandleEvents_ || !pressed_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    updateWith(false, event->position());
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!shouldHandleEvents_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    endDrag();
}

void Slider::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click does nothing here and goes no further.
    event->accept();
}

void Slider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace glyphora
