#include "ui/timing/qt/ViewAnimations.h"

#include "foundation/Logger.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/TrackingAreaOwner.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <array>

namespace glyphora {

namespace {

const char* const fadeKey = "VIEW_FADE";
const char* const bounceKey = "VIEW_BOUNCE";
const char* const pinKey = "VIEW_PIN";

// Keeps a widget at its ancestor's rectangle less the insets.
class ViewPinner final : public QObject {
public:
    ViewPinner(QWidget* widget, QWidget* ancestor, QMargins insets)
        : QObject(widget), widget_(widget), ancestor_(ancestor), insets_(insets)
    {
        setObjectName(QString::fromLatin1(pinKey));
        ancestor_->installEventFilter(this);
        place();
    }
    ~ViewPinner() override
    {
        if (ancestor_)
            ancestor_->removeEventFilter(this);
    }

    void place()
    {
        if (!ancestor_)
            return;
        QRect target = ancestor_->rect().marginsRemoved(insets_);
        if (QWidget* parent = widget_->parentWidget(); parent && parent != ancestor_)
            target.moveTopLeft(parent->mapFrom(ancestor_, target.topLeft()));
        widget_->setGeometry(target);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == ancestor_ && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    QWidget* widget_;
    QPointer<QWidget> ancestor_;
    QMargins insets_;
};

} // namespace

namespace {

void fade(QWidget* widget, double seconds, const QEasingCurve& curve)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (widget->graphicsEffect() && (!effect || effect->objectName() != QLatin1String(fadeKey)))
        return;
    if (auto* running = widget->findChild<QPropertyAnimation*>(QString::fromLatin1(fadeKey),
                                                              Qt::FindDirectChildrenOnly))
        delete running;
    const int duration = animationDuration(seconds);
    if (duration <= 0) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setObjectName(QString::fromLatin1(fadeKey));
        widget->setGraphicsEffect(effect);
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setObjectName(QString::fromLatin1(fadeKey));
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(duration);
    fade->setEasingCurve(curve);
    QObject::connect(fade, &QAbstractAnimation::finished, widget, [widget, fade] {
        widget->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->start();
}

} // namespace

void fadeIn(QWidget* widget, bool slow)
{
    fade(widget, slow ? 0.8 : 0.4, slow ? AnimationCurves::slow() : AnimationCurves::standard());
}

void fadeInOver(QWidget* widget, double seconds)
{
    fade(widget, seconds, AnimationCurves::standard());
}

bool isFading(const QWidget* widget)
{
    const auto* fade =
        widget->findChild<QPropertyAnimation*>(QString::fromLatin1(fadeKey), Qt::FindDirectChildrenOnly);
    return fade && fade->state() == QAbstractAnimation::Running;
}

QPointF bounceOffset(double progress, bool horizontal, double distance)
{
    static const std::array<double, 5> keyTimes{0, 0.4, 0.7, 0.85, 1.0};
    const std::array<double, 5> offsets{0, distance, 0, distance / 3, 0};
    double offset = 0;
    for (std::size_t segment = 0; segment + 1 < keyTimes.size(); ++segment) {
        if (progress > keyTimes[segment + 1] && segment + 2 < keyTimes.size())
            continue;
        const double span = keyTimes[segment + 1] - keyTimes[segment];
        const double local = std::clamp((progress - keyTimes[segment]) / span, 0.0, 1.0);
        // Out towards an offset, in back towards rest.
        const QEasingCurve curve = segment % 2 == 0 ? AnimationCurves::easeOut() : AnimationCurves::easeIn();
        offset = offsets[segment] + (offsets[segment + 1] - offsets[segment]) * curve.valueForProgress(local);
        break;
    }
    // Left, or up on the screen.
    return horizontal ? QPointF(-offset, 0) : QPointF(0, -offset);
}

void bounce(QWidget* widget, bool horizontal, double distance)
{
    if (widget->isWindow() || !widget->parentWidget()) {
        Logger::warning({"Could not get layer to bounce", toUtf8(widget->objectName())});
        return;
    }
    QPoint origin = widget->pos();
    if (auto* running = widget->findChild<QVariantAnimation*>(QString::fromLatin1(bounceKey),
                                                             Qt::FindDirectChildrenOnly)) {
        origin = running->property("origin").toPoint();
        delete running;
        widget->move(origin);
    }
    const int duration = animationDuration(0.6);
    if (duration <= 0)
        return;
    auto* animation = new QVariantAnimation(widget);
    animation->setObjectName(QString::fromLatin1(bounceKey));
    animation->setProperty("origin", origin);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     [widget, origin, horizontal, distance](const QVariant& progress) {
                         widget->move(origin + bounceOffset(progress.toDouble(), horizontal, distance).toPoint());
                     });
    QObject::connect(animation, &QAbstractAnimation::finished, widget, [widget, origin, animation] {
        widget->move(origin);
        animation->deleteLater();
    });
    animation->start();
}

bool isBouncing(const QWidget* widget)
{
    const auto* animation =
        widget->findChild<QVariantAnimation*>(QString::fromLatin1(bounceKey), Qt::FindDirectChildrenOnly);
    return animation && animation->state() == QAbstractAnimation::Running;
}

void updateTrackingAreasRecursively(QWidget* widget)
{
    if (auto* owner = dynamic_cast<TrackingAreaOwner*>(widget); owner && owner->hasTrackingAreas())
        owner->updateTrackingAreas();
    for (QObject* child : widget->children())
        if (!child->isWidgetType())
            if (auto* owner = dynamic_cast<TrackingAreaOwner*>(child); owner && owner->hasTrackingAreas())
                owner->updateTrackingAreas();
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            updateTrackingAreasRecursively(static_cast<QWidget*>(child));
}

void pin(QWidget* widget, QWidget* ancestor, QMargins insets)
{
    delete widget->findChild<ViewPinner*>(QString::fromLatin1(pinKey), Qt::FindDirectChildrenOnly);
    new ViewPinner(widget, ancestor, insets);
}

} // namespace glyphora
