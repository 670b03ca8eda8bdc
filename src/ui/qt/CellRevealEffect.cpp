#include "ui/qt/CellRevealEffect.h"

#include "ui/qt/AnimationCurves.h"

#include <QPainter>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace glyphora {

namespace {

constexpr const char* revealKey = "reveal";

QSequentialAnimationGroup* runningReveal(const QWidget* widget)
{
    return widget->findChild<QSequentialAnimationGroup*>(QString::fromLatin1(revealKey), Qt::FindDirectChildrenOnly);
}

int milliseconds(double seconds)
{
    return seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 0;
}

} // namespace

void CellRevealEffect::setState(double opacity, QPointF offset)
{
    const bool moved = offset != offset_;
    opacity_ = opacity;
    offset_ = offset;
    if (moved)
        updateBoundingRect();
    update();
}

QRectF CellRevealEffect::boundingRectFor(const QRectF& rect) const
{
    return rect.united(rect.translated(offset_));
}

void CellRevealEffect::draw(QPainter* painter)
{
    if (opacity_ <= 0)
        return;
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->drawPixmap(QPointF(origin) + offset_, pixmap);
    painter->restore();
}

void revealWidget(QWidget* widget, double duration, double delay, double dx, double dy)
{
    if (!widget)
        return;
    delete runningReveal(widget);
    auto* effect = new CellRevealEffect(widget);
    const QPointF start(dx, dy);
    effect->setState(0, start);
    widget->setGraphicsEffect(effect);

    auto* group = new QSequentialAnimationGroup(widget);
    group->setObjectName(QString::fromLatin1(revealKey));
    if (milliseconds(delay) > 0)
        group->addPause(milliseconds(delay));
    auto* fade = new QVariantAnimation(group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(std::max(1, milliseconds(duration)));
    fade->setEasingCurve(AnimationCurves::standard());
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect, [effect, start](const QVariant& value) {
        const double progress = value.toDouble();
        effect->setState(progress, start * (1 - progress));
    });
    group->addAnimation(fade);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [widget, group] {
        if (runningReveal(widget) == group)
            stopWidgetReveal(widget);
    });
    group->start();
}

void stopWidgetReveal(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* group = runningReveal(widget)) {
        group->setObjectName(QString());
        group->stop();
        group->deleteLater();
    }
    if (qobject_cast<CellRevealEffect*>(widget->graphicsEffect()))
        widget->setGraphicsEffect(nullptr);
}

bool isRevealing(const QWidget* widget)
{
    return widget && runningReveal(widget) != nullptr;
}

} // namespace glyphora
