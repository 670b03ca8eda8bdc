#include "ui/grid/qt/ActivationIndicator.h"

#include "ui/timing/ReducedMotion.h"
#include "ui/theme/qt/TemplateImages.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace glyphora {

namespace {

// The pulse's timing: a quick start that settles slowly.
QEasingCurve pulseCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.03, 0.64), QPointF(0.0, 1.0), QPointF(1, 1));
    return curve;
}

constexpr double ringDiameter = 6;
constexpr double ringGrowth = 5;
constexpr double ringBorder = 0.8;
constexpr double fadeSeconds = 0.4;
constexpr double fadeBeginSeconds = 1.6;

} // namespace

ActivationIndicator::ActivationIndicator(bool isRTL, QObject* parent) : QObject(parent), isRTL_(isRTL) {}

ActivationIndicator::~ActivationIndicator()
{
    for (Ring& ring : rings_)
        delete ring.animation;
}

void ActivationIndicator::setHost(QWidget* host)
{
    host_ = host;
}

void ActivationIndicator::setPosition(QPointF position)
{
    position_ = position;
}

QRectF ActivationIndicator::iconFrame() const
{
    const double size = ActivationIndicatorArea::iconSize;
    const double left = isRTL_ ? position_.x() - size : position_.x();
    return {left, position_.y(), size, size};
}

bool ActivationIndicator::contains(QPointF point) const
{
    const double width = host_ ? host_->width() : 0;
    return ActivationIndicatorArea::contains(Point{point.x(), point.y()}, width, isRTL_);
}

void ActivationIndicator::updateContents()
{
    const qreal ratio = host_ ? host_->devicePixelRatioF() : 1.0;
    contents_ = tintedTemplateImage(icon, iconColor, ratio);
    if (host_)
        host_->update(iconFrame().toAlignedRect());
}

void ActivationIndicator::pulse(const QColor& color)
{
    if (!host_)
        return;
    // Under reduced motion the ring fades at once and only waits out the pulse.
    const bool reduced = ReducedMotion::shared().isOn();
    const double fadeBegin = reduced ? 0 : fadeBeginSeconds / (pulseMilliseconds / 1000.0);

    auto* animation = new QVariantAnimation;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(pulseMilliseconds);
    animation->setEasingCurve(pulseCurve());
    rings_.push_back(Ring{color, animation, fadeBegin});
    const auto ring = std::prev(rings_.end());
    QPointer<QWidget> host = host_;
    connect(animation, &QVariantAnimation::valueChanged, this, [host] {
        if (host)
            host->update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, ring, host] {
        ring->animation->deleteLater();
        rings_.erase(ring);
        if (host)
            host->update();
    });
    animation->start();
}

void ActivationIndicator::paint(QPainter& painter) const
{
    const QRectF frame = iconFrame();
    if (!contents_.isNull()) {
        // Centred in the icon frame whatever the image's own size.
        const QSizeF size = contents_.deviceIndependentSize();
        painter.drawImage(QPointF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2),
                          contents_);
    }
    for (const Ring& ring : rings_) {
        const double progress = ring.animation->currentValue().toDouble();
        const double time = static_cast<double>(ring.animation->currentTime()) / pulseMilliseconds;
        const double fadeLength = ring.fadeStart == 0 ? 0 : fadeSeconds / (pulseMilliseconds / 1000.0);
        double opacity = 1;
        if (time >= ring.fadeStart)
            opacity = fadeLength == 0 ? 0 : std::max(0.0, 1 - (time - ring.fadeStart) / fadeLength);
        if (opacity <= 0)
            continue;
        const double diameter = ringDiameter * (1 + (ringGrowth - 1) * progress);
        const double border = ringBorder * (1 - progress);
        if (border <= 0)
            continue;
        QColor color = ring.color;
        color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, border));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(frame.center(), diameter / 2, diameter / 2);
        painter.restore();
    }
}

} // namespace glyphora
