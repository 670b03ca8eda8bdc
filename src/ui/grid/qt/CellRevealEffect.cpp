#include "ui/grid/qt/CellRevealEffect.h"

#include "ui/timing/qt/AnimationCurves.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

constexpr const char* revealKey = "reveal";

CellRevealAnimation* findReveal(const QWidget* widget)
{
    return widget->findChild<CellRevealAnimation*>(QString::fromLatin1(revealKey), Qt::FindDirectChildrenOnly);
}

int milliseconds(double seconds)
{
    return seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 0;
}

} // namespace

CellRevealAnimation::CellRevealAnimation(QWidget* widget) : QSequentialAnimationGroup(widget), widget_(widget)
{
    setObjectName(QString::fromLatin1(revealKey));
}

void CellRevealAnimation::setState(double opacity, QPointF offset)
{
    if (opacity == opacity_ && offset == offset_)
        return;
    opacity_ = opacity;
    offset_ = offset;
    widget_->update();
}

void revealWidget(QWidget* widget, double duration, double delay, double dx, double dy)
{
    if (!widget)
        return;
    stopWidgetReveal(widget);
    if (milliseconds(duration) <= 0)
        return;
    auto* group = new CellRevealAnimation(widget);
    const QPointF start(dx, dy);
    group->setState(0, start);
    if (milliseconds(delay) > 0)
        group->addPause(milliseconds(delay));
    auto* fade = new QVariantAnimation(group);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(milliseconds(duration));
    fade->setEasingCurve(AnimationCurves::standard());
    QObject::connect(fade, &QVariantAnimation::valueChanged, group, [group, start](const QVariant& value) {
        const double progress = value.toDouble();
        group->setState(progress, start * (1 - progress));
    });
    group->addAnimation(fade);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [widget, group] {
        if (findReveal(widget) == group)
            stopWidgetReveal(widget);
    });
    group->start();
}

void stopWidgetReveal(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* group = findReveal(widget)) {
        group->setObjectName(QString());
        group->stop();
        group->deleteLater();
        widget->update();
    }
}

bool isRevealing(const QWidget* widget)
{
    return widget && findReveal(widget) != nullptr;
}

const CellRevealAnimation* runningReveal(const QWidget* widget)
{
    return widget ? findReveal(widget) : nullptr;
}

bool applyReveal(const QWidget* widget, QPainter& painter)
{
    const CellRevealAnimation* reveal = runningReveal(widget);
    if (!reveal)
        return true;
    if (reveal->opacity() <= 0)
        return false;
    painter.setOpacity(painter.opacity() * reveal->opacity());
    painter.translate(reveal->offset());
    return true;
}

} // namespace glyphora
